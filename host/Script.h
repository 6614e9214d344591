#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Application.h"

// A scripted run of the host: lines of
//   tap PATH               tap the widget at the dotted path ("#307" reaches a node by its
//                          tag, e.g. a card by its number)
//   tap-on PATH            tap the centre of the node at the path, whatever lies on top there
//                          (the stock's or the pile's top card on its panel)
//   wait SECONDS           let that much time pass, frame by frame
//   expect-visible PATH    the node exists and it and its ancestors are visible
//   expect-text PATH TEXT  the node's text is TEXT (the rest of the line; "quotes" keep spaces)
//   dump                   print the running scene
//   screenshot FILE        write a PNG of the screen (relative names under --screenshot-dir)
// run against the running scene. Blank lines and lines starting with '#' are skipped. A failed
// step stops the run with its reason and a dump of the scene.
class Script {
 public:
  struct Step {
    int line = 0;
    std::string verb;
    std::string path;  // tap, tap-on, expect-visible, expect-text; the file of screenshot
    std::string text;  // expect-text
    double seconds = 0;  // wait
  };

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
  std::string _name = "script";
  std::vector<Step> _steps;
  ScreenshotTaker _screenshot;
};

// A number of seconds from 0 to `most`; false on anything else (text around it included).
bool parseSeconds(const std::string& text, double most, double& out);

// The host's --script mode: launches the application, waits for its first scene, runs the
// script on the virtual clock (fast) or in real time, and gives the process exit code
// (0 passed, 1 a step failed, 2 the script or the launch is bad). options.afterFrame runs
// after each frame; screenshot steps go to `screenshot`.
int runScriptedHost(eng::Application& app, const eng::RunOptions& options, const std::string& file,
                    Script::ScreenshotTaker screenshot = nullptr);
