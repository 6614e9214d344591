#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Application.h"

// A scripted run of the host: lines of
//   tap PATH               tap the widget at the dotted path ("#307" reaches a node by its
//                          tag, e.g. a card by its number)
//   tap-on PATH            tap the centre of the node at the path, whatever lies on top there
//                          (the stock's or the pile's top card on its panel)
//   drag PATH DX DY        press at the centre of the node at the path, move by (DX, DY)
//                          points (y up) and let go: scrolls a list, a page view, a scroll view
//   wait SECONDS           let that much time pass, frame by frame
//   wait-until SECONDS EXPECTATION
//                          frame by frame until the expect- step that follows holds, at most
//                          SECONDS (what comes from outside: the game server's answers)
//   expect-visible PATH    the node exists and it and its ancestors are visible
//   expect-text PATH TEXT  the node's text is TEXT (the rest of the line; "quotes" keep spaces)
//   expect-hidden PATH     the node exists and it or an ancestor is hidden
//   expect-gone PATH       no node at the path (a screen that was closed)
//   type PATH TEXT         clear the text field at the path and type TEXT into it, as a player
//                          does with the keyboard ("quotes" keep spaces; "" leaves it empty)
//   dump                   print the running scene
//   screenshot FILE        write a PNG of the screen (relative names under --screenshot-dir)
// run against the running scene, and the steps the host adds (addStep: a verb and the rest of
// the line). Blank lines and lines starting with '#' are skipped. A failed step stops the run
// with its reason and a dump of the scene.
class Script {
 public:
  struct Step {
    int line = 0;
    std::string verb;
    std::string path;  // tap, tap-on, expect-*, type; the file of screenshot
    std::string text;  // expect-text, type; the rest of the line of a host's step
    double seconds = 0;  // wait
    double until = -1;  // wait-until: the time an expect- step may take to hold
    double dx = 0, dy = 0;  // drag
  };

  // A step of the host's own: runs with the rest of the line; false with the reason fails it.
  using HostStep = std::function<bool(const std::string& argument, std::string& error)>;
  // Steps are added before the script is loaded, so that their lines parse.
  void addStep(const std::string& verb, HostStep step) { _hostSteps[verb] = std::move(step); }

  // False with the reason (file and line) when the script cannot be read or a line is bad.
  bool load(const std::string& file, std::string& error);
  bool parse(const std::string& text, std::string& error);
  const std::vector<Step>& steps() const { return _steps; }

  // Writes a screenshot to a file; false with the reason.
  using ScreenshotTaker = std::function<bool(const std::string& file, std::string& error)>;
  void setScreenshotTaker(ScreenshotTaker taker) { _screenshot = std::move(taker); }

  // Runs the steps; `stepFrame` plays one frame. Output (dumps, the failure) goes to `out`.
  // True when every step passed.
  bool run(const std::function<void()>& stepFrame, std::string& out) const;

 private:
  bool parseStep(const std::string& line, const std::string& where, Step& step,
                 std::string& error) const;

  std::string _name = "script";
  std::vector<Step> _steps;
  ScreenshotTaker _screenshot;
  std::map<std::string, HostStep> _hostSteps;
};

// A number of seconds from 0 to `most`; false on anything else (text around it included).
bool parseSeconds(const std::string& text, double most, double& out);

// The start of each host mode: the virtual clock when the run is fast, then the launch; false
// (the reason printed) when the application does not launch.
bool launchHost(eng::Application& app, const eng::RunOptions& options);
// What the host does between two frames of a mode that drives the game itself (the script and
// the bots): options.afterFrame (the window's input and picture), then, once options.shouldStop
// holds (the window closed, an interrupt), the process ends at once with `stopCode`: such a mode
// runs its own loop of frames, which only the run's end could leave.
void afterHostFrame(const eng::RunOptions& options, int stopCode = 0);
// Frames by `stepFrame` until the application's first scene runs; false (the reason printed)
// when none runs within the frames a start may take.
bool waitForFirstScene(const std::function<void()>& stepFrame);

// The host's --script mode: launches the application, waits for its first scene, runs the
// script on the virtual clock (fast) or in real time, and gives the process exit code
// (0 passed, 1 a step failed, 2 the script or the launch is bad). options.afterFrame runs
// after each frame; screenshot steps go to `screenshot`; `hostSteps` are added to the script.
int runScriptedHost(eng::Application& app, const eng::RunOptions& options, const std::string& file,
                    Script::ScreenshotTaker screenshot = nullptr,
                    const std::map<std::string, Script::HostStep>& hostSteps = {});
