/*
 * Reads a script of one step per line into Step records and plays them against the running scene
 * frame by frame. load() hands the file's text to parse(), which fills _steps through parseStep();
 * run() walks those steps in order and stops at the first failure. Host steps have to be added
 * before parsing, because a verb that is not built in is accepted only when _hostSteps holds it.
 * runScriptedHost() joins the parts: parse, launch, wait for a first scene, run, with each frame
 * going through one function that ends in afterHostFrame().
 */
#include "host/Script.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>
#include <utility>

#include "engine/base/Clock.h"
#include "engine/core/Engine.h"
#include "engine/test/Ui.h"
#include "engine/ui/TextField.h"
#include "engine/ui/UiDescribe.h"

namespace {

// Frames allowed for the application's first scene to appear.
constexpr int kMaxFramesToFirstScene = 600;

// The carriage return counts as blank, so a file with CRLF line ends, read in binary mode, parses
// like one with plain line feeds.
std::string trim(const std::string& s) {
  const size_t begin = s.find_first_not_of(" \t\r");
  // Without this return a blank string would pass npos to substr, which throws.
  if (begin == std::string::npos) return "";
  const size_t end = s.find_last_not_of(" \t\r");
  return s.substr(begin, end - begin + 1);
}

// "text" → text: quotes keep the spaces at the ends (and allow the empty text).
std::string unquote(const std::string& s) {
  // A lone quote is both front and back, so the size check leaves it as it is. One outer pair goes
  // at most: quotes inside the text stay.
  if (s.size() >= 2 && s.front() == '"' && s.back() == '"') return s.substr(1, s.size() - 2);
  return s;
}

// "verb rest" → verb and the trimmed rest.
void splitFirst(const std::string& s, std::string& first, std::string& rest) {
  // With no blank in the string, substr(0, npos) takes all of it and the rest is empty.
  const size_t space = s.find_first_of(" \t");
  first = s.substr(0, space);
  rest = space == std::string::npos ? "" : trim(s.substr(space));
}

// Why the expectation of the step does not hold now, "" when it holds.
std::string expectationFailure(eng::test::Ui& ui, const Script::Step& step) {
  // This verb comes before the lookup below, because a missing node is its success and the failure
  // of the others.
  if (step.verb == "expect-gone") {
    return ui.find(step.path) ? "expect-gone " + step.path + ": still there" : "";
  }
  if (!ui.find(step.path)) return step.verb + " " + step.path + ": no such node";
  if (step.verb == "expect-visible") {
    return ui.isVisible(step.path) ? "" : "expect-visible " + step.path + ": hidden";
  }
  if (step.verb == "expect-hidden") {
    return ui.isVisible(step.path) ? "expect-hidden " + step.path + ": visible" : "";
  }
  // The comparison is exact, case and inner spaces included.
  const std::string actual = ui.text(step.path);
  if (actual == step.text) return "";
  return "expect-text " + step.path + ": \"" + actual + "\", not \"" + step.text + "\"";
}

}  // namespace

bool parseSeconds(const std::string& text, double most, double& out) {
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  // "1.5s" stops at the s, while "nan", "inf" and an overflowing number are caught by isfinite.
  // `out` keeps its value on failure.
  if (text.empty() || *end != '\0' || !std::isfinite(value) || value < 0 || value > most) return false;
  out = value;
  return true;
}

bool Script::load(const std::string& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = file + ": cannot be read";
    return false;
  }
  std::stringstream content;
  content << in.rdbuf();
  // The name is set before parsing because parse() puts it in front of each error. An empty file
  // gives no steps, and run() passes such a script.
  _name = file;
  return parse(content.str(), error);
}

bool Script::parseStep(const std::string& line, const std::string& where, Step& step,
                       std::string& error) const {
  std::string rest;
  splitFirst(line, step.verb, rest);
  if (step.verb == "tap" || step.verb == "tap-on" || step.verb == "expect-visible" ||
      step.verb == "expect-hidden" || step.verb == "expect-gone" || step.verb == "screenshot") {
    // One word exactly: a second word is an error, not silently dropped.
    if (rest.empty() || rest.find_first_of(" \t") != std::string::npos) {
      error = where + step.verb + (step.verb == "screenshot" ? " needs one FILE" : " needs one PATH");
      return false;
    }
    step.path = rest;
  } else if (step.verb == "expect-text" || step.verb == "type") {
    // Only the path is split off, so the text may hold spaces. A missing text is allowed and means
    // the empty one.
    splitFirst(rest, step.path, step.text);
    if (step.path.empty()) {
      error = where + step.verb + " needs PATH TEXT";
      return false;
    }
    step.text = unquote(step.text);
  } else if (step.verb == "drag") {
    std::istringstream words(rest);
    std::string extra;
    // The extra word has to fail to read: "drag list 0 200 5" is refused because of the 5.
    if (!(words >> step.path >> step.dx >> step.dy) || (words >> extra) || !std::isfinite(step.dx) ||
        !std::isfinite(step.dy)) {
      error = where + "drag needs PATH DX DY";
      return false;
    }
  } else if (step.verb == "wait") {
    if (!parseSeconds(rest, 86400, step.seconds)) {
      error = where + "wait needs SECONDS (0 to 86400), not \"" + rest + "\"";
      return false;
    }
  } else if (step.verb == "wait-until") {
    // "wait-until SECONDS expect-...": the expectation, checked frame by frame.
    std::string limit, expectation;
    splitFirst(rest, limit, expectation);
    double seconds = 0;
    // rfind with position 0 tests the prefix only. Requiring it also keeps the recursion below one
    // level deep, since a nested wait-until does not start with "expect-".
    if (!parseSeconds(limit, 86400, seconds) || expectation.rfind("expect-", 0) != 0) {
      error = where + "wait-until needs SECONDS (0 to 86400) and an expect- step";
      return false;
    }
    // The call overwrites step.verb, so "wait-until 5 expect-gone popup" is stored as expect-gone
    // with path popup and until 5. run() never meets a wait-until verb.
    if (!parseStep(expectation, where, step, error)) return false;
    step.until = seconds;
  } else if (step.verb == "dump") {
    if (!rest.empty()) {
      error = where + "dump takes nothing";
      return false;
    }
  } else if (_hostSteps.count(step.verb)) {
    // Built-in verbs are matched first, so a host step of the same name is not reached. The
    // argument keeps its quotes.
    step.text = rest;
  } else {
    error = where + "unknown step \"" + step.verb + "\"";
    return false;
  }
  return true;
}

bool Script::parse(const std::string& text, std::string& error) {
  // Parsing again replaces the earlier steps. After a bad line, the steps read before it remain in
  // _steps.
  _steps.clear();
  std::istringstream lines(text);
  std::string raw;
  int number = 0;
  while (std::getline(lines, raw)) {
    // Skipped lines are counted too, so the number in a message is the line's number in the file.
    ++number;
    const std::string line = trim(raw);
    if (line.empty() || line[0] == '#') continue;
    Step step;
    step.line = number;
    if (!parseStep(line, _name + ":" + std::to_string(number) + ": ", step, error)) return false;
    _steps.push_back(step);
  }
  return true;
}

bool Script::run(const std::function<void()>& stepFrame, std::string& out) const {
  eng::test::Ui ui(stepFrame);
  eng::Engine* engine = eng::Engine::getInstance();
  for (const Step& step : _steps) {
    const std::string where = _name + ":" + std::to_string(step.line) + ": ";
    std::string failure;
    if (step.verb == "tap") {
      if (!ui.tap(step.path)) failure = ui.lastError();
    } else if (step.verb == "tap-on") {
      if (!ui.tapOn(step.path)) failure = ui.lastError();
    } else if (step.verb == "drag") {
      if (!ui.find(step.path)) {
        failure = "drag " + step.path + ": no such node";
      } else if (!ui.drag(eng::test::Ui::worldCenter(ui.find(step.path)),
                          eng::Vec2(static_cast<float>(step.dx), static_cast<float>(step.dy)))) {
        failure = ui.lastError();
      }
    } else if (step.verb == "wait") {
      // The small subtraction keeps a rounding error from adding a frame: at an interval of 1/60
      // s, 0.5 s is 30 frames even if the division gives slightly more, and 0.51 s is 31.
      const int frames = static_cast<int>(std::ceil(step.seconds / engine->getFrameInterval() - 1e-9));
      for (int i = 0; i < frames; ++i) stepFrame();
    } else if (step.verb.rfind("expect-", 0) == 0) {
      failure = expectationFailure(ui, step);
      // A wait-until checks again after each frame until it holds or its time is over.
      const int frames = static_cast<int>(std::ceil(step.until / engine->getFrameInterval() - 1e-9));
      // A plain expectation has until -1, which makes the count negative, so it is checked just
      // once, above. "wait-until 0" also gets no further frame.
      for (int i = 0; i < frames && !failure.empty(); ++i) {
        stepFrame();
        failure = expectationFailure(ui, step);
      }
      if (!failure.empty() && step.until >= 0) {
        failure += " (still after " + eng::ui::number(static_cast<float>(step.until)) + " s)";
      }
    } else if (step.verb == "type") {
      // The player empties the field with the delete key, then types.
      auto* field = ui.findAs<eng::ui::TextField>(step.path);
      if (field && field->isEnabled()) {
        field->attachWithIME();
        // The starting size in bytes bounds the loop, so a field that refuses to delete cannot
        // hold it forever; it ends early once the field is empty.
        for (size_t i = field->getString().size(); i > 0 && !field->getString().empty(); --i) {
          field->deleteBackward();
        }
      }
      if (!ui.typeText(step.path, step.text)) {
        failure = ui.lastError();
      } else if (field && field->getString() != step.text) {
        failure = "type " + step.path + ": the field took \"" + field->getString() + "\"";
      }
    } else if (step.verb == "dump") {
      out += ui.dump();
    } else if (step.verb == "screenshot") {
      std::string error;
      // Calling an empty std::function would throw, so a missing taker becomes an ordinary
      // failure.
      if (!_screenshot) {
        failure = "screenshot " + step.path + ": this run takes no pictures";
      } else if (!_screenshot(step.path, error)) {
        failure = "screenshot " + step.path + ": " + error;
      }
    } else if (auto found = _hostSteps.find(step.verb); found != _hostSteps.end()) {
      std::string error;
      if (!found->second(step.text, error)) failure = step.verb + " " + step.text + ": " + error;
    }
    if (!failure.empty()) {
      // Appended after the output of earlier dump steps, which is kept.
      out += where + "FAILED: " + failure + "\n" + ui.dump();
      return false;
    }
  }
  return true;
}

bool launchHost(eng::Application& app, const eng::RunOptions& options) {
  // Switched before the launch, so that the launch already runs on the virtual clock.
  if (options.fast) eng::Clock::setVirtual(true);
  if (eng::launch(app, options.frameSize)) return true;
  std::fprintf(stderr, "the application did not launch\n");
  return false;
}

void afterHostFrame(const eng::RunOptions& options, int stopCode) {
  if (options.afterFrame) options.afterFrame();
  if (options.shouldStop && options.shouldStop()) {
    std::fprintf(stderr, "stopped before the end of the run\n");
    // _Exit runs no destructors or exit handlers and need not flush stdio, so buffered output has
    // to be flushed here.
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(stopCode);
  }
}

bool waitForFirstScene(const std::function<void()>& stepFrame) {
  eng::Engine* engine = eng::Engine::getInstance();
  for (int i = 0; i < kMaxFramesToFirstScene && !engine->getRunningScene(); ++i) stepFrame();
  if (engine->getRunningScene()) return true;
  std::fprintf(stderr, "no scene is running after %d frames\n", kMaxFramesToFirstScene);
  return false;
}

int runScriptedHost(eng::Application& app, const eng::RunOptions& options, const std::string& file,
                    Script::ScreenshotTaker screenshot,
                    const std::map<std::string, Script::HostStep>& hostSteps) {
  Script script;
  script.setScreenshotTaker(std::move(screenshot));
  for (const auto& [verb, step] : hostSteps) script.addStep(verb, step);
  std::string error;
  // Parsed before the launch, so a bad line is reported without starting the application.
  if (!script.load(file, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  if (!launchHost(app, options)) return 2;
  eng::Engine* engine = eng::Engine::getInstance();
  const bool fast = options.fast;
  auto stepFrame = [engine, fast, &options] {
    const double dt = engine->getFrameInterval();
    // Sleeps a full interval on top of the frame's own work; the step passed to the engine is the
    // same on both clocks.
    if (!fast) std::this_thread::sleep_for(std::chrono::duration<double>(dt));
    engine->step(dt);
    afterHostFrame(options, 1);  // a script stopped midway has not passed
  };
  if (!waitForFirstScene(stepFrame)) return 2;
  std::string out;
  const bool passed = script.run(stepFrame, out);
  std::fputs(out.c_str(), passed ? stdout : stderr);
  return passed ? 0 : 1;
}
