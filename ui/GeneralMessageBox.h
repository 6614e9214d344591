#pragma once

#include <string>

#include "engine/core/Actions.h"
#include "ui/BaseLayer.h"

namespace eng {
namespace ui {
class Button;
class ImageView;
class Text;
}  // namespace ui
}  // namespace eng

// The kinds of message box.
enum MSG_BOX_TYPE {
  MSG_BOX_OK = 0,
  MSG_BOX_YES_NO = 1,
  MSG_BOX_CANCEL = 2,
  MSG_BOX_WAITING_CANCEL = 3,
  MSG_BOX_GAME_WIN = 4,
  MSG_BOX_GAME_LOSE = 5,
  MSG_BOX_MATCH_WIN = 6,
  MSG_BOX_MATCH_LOSE = 7,
};

// The one modal message box, built from "GeneralMessageBox.csb". A show operation adds a new box
// to the running scene at depth 3000, fills it for its type and pops it in; the first button tap
// runs that button's callback once and fades the box out (0.25 s) before it removes itself.
// Taps during the fade do nothing. Callbacks are engine callback actions, run with execute().
class GeneralMessageBox : public BaseLayer {
 public:
  using Callback = eng::CallbackAction*;

  static constexpr int kDepth = 3000;
  static constexpr const char* kLayoutFile = "GeneralMessageBox.csb";
  static constexpr const char* kReaderName = "GeneralMessageBoxReader";
  static constexpr float kPopInDuration = 0.35f;
  static constexpr float kFadeOutDuration = 0.25f;

  ~GeneralMessageBox() override;
  bool init() override;

  // --- types 0..3 ------------------------------------------------------------------------
  static GeneralMessageBox* showMessageBox1(MSG_BOX_TYPE type, std::string title,
                                            std::string message, Callback okCancel,
                                            Callback yes, Callback no);
  static GeneralMessageBox* showOKMessageBox(std::string title, std::string message,
                                             Callback ok);
  static GeneralMessageBox* showYesNoMessageBox(std::string title, std::string message,
                                                Callback yes, Callback no);
  static GeneralMessageBox* showCancelMessageBox(std::string title, std::string message,
                                                 Callback cancel);
  static GeneralMessageBox* showWaitingCancelMessageBox(std::string title, std::string message,
                                                        Callback cancel);

  // --- types 4..7 ------------------------------------------------------------------------
  static void showMessageBoxGameMatchWinLose(MSG_BOX_TYPE type, std::string message,
                                             Callback newGame, Callback newMatch,
                                             Callback mainMenu);
  static void showGameWinMessageBox(std::string message, Callback newGame);
  static void showGameLoseMessageBox(std::string message, Callback newGame);
  static void showMatchWinMessageBox(std::string message, Callback newMatch, Callback mainMenu);
  static void showMatchLoseMessageBox(std::string message, Callback newMatch, Callback mainMenu);

  // A box on the running scene at depth 3000, nothing filled.
  static GeneralMessageBox* createGeneralMessageBox();
  // The screen pattern: registers the reader once, builds the layout, scales it. Null when the
  // layout cannot be built (logged).
  static GeneralMessageBox* newInstance();
  static bool isRegistReaderObject;

  // --- filling (the show operations call these) --------------------------------------------
  void showMessageBox1(std::string title, std::string message);
  void showMessageBoxGameMatchWinLose(std::string message);

  // --- captions (valid on a box of types 0..3) ---------------------------------------------
  void setYesButtonTitle(const std::string& text);
  void setNoButtonTitle(const std::string& text);
  void setOKButtonTitle(const std::string& text);
  void setCancelButtonTitle(const std::string& text);
  // Sets the button's caption, its child text "Text"; nothing without one.
  static void setButtonTitle(eng::ui::Button* button, const std::string& text);
  // Hides the three containers.
  void hideAllMessageBox();
  // Dismisses the box that holds the sender.
  static void onClickClose(eng::Object* sender);

  void onClick(eng::Object* sender) override;
  void onTouch(eng::Object* sender, TouchEventType type) override {}
  void onEvent(eng::Object* sender, int eventType) override {}
  // The base re-layout, then the title panels are kept within the screen width.
  void orientationDidChange(eng::Object* sender) override;
  void orientationWillChange(eng::Object* sender) override;
  void bindUItoVar() override;
  void loadControl() {}

  MSG_BOX_TYPE getBoxType() const { return boxType; }
  // True once a button tap has started the fade.
  bool isDismissing() const { return dismissing; }
  eng::ui::Button* getButtonYes() const { return buttonYes; }
  eng::ui::Button* getButtonNo() const { return buttonNo; }
  eng::ui::Button* getButtonOK() const { return buttonOK; }
  eng::ui::Button* getButtonCancel() const { return buttonCancel; }
  eng::ui::ImageView* getLoadingImage() const { return loadingImage; }

 private:
  friend class eng::ui::NodeReaderOf<GeneralMessageBox>;
  GeneralMessageBox() = default;

  // A new box on the running scene with its type and callbacks; null when it cannot be built.
  static GeneralMessageBox* openBox(MSG_BOX_TYPE type);
  void setCallbacks(Callback okCancel, Callback yes, Callback no, Callback newGame,
                    Callback mainMenu, Callback newMatch);
  void startSpinner();
  void popIn(eng::Node* container);
  // Runs the callback (when any) and fades the box out, once.
  void dismissWith(eng::CallbackAction* callback);

  // Bound by the fills; non-owning (children of this box).
  eng::ui::Text* textTitle = nullptr;
  eng::ui::Text* textMessage = nullptr;
  eng::ui::Button* buttonNo = nullptr;
  eng::ui::Button* buttonYes = nullptr;
  eng::ui::Button* buttonCancel = nullptr;
  eng::ui::Button* buttonOK = nullptr;
  eng::ui::ImageView* loadingImage = nullptr;
  MSG_BOX_TYPE boxType = MSG_BOX_OK;
  eng::Ptr<eng::CallbackAction> okCancelCallback;  // run by "btnOK" and "btnCancel"
  eng::Ptr<eng::CallbackAction> yesCallback;       // run by "btnYes"
  eng::Ptr<eng::CallbackAction> noCallback;        // run by "btnNo"
  eng::Ptr<eng::CallbackAction> newGameCallback;   // run by "btnNewGame"
  eng::Ptr<eng::CallbackAction> mainMenuCallback;  // run by "btnMainMenu"
  eng::Ptr<eng::CallbackAction> newMatchCallback;  // run by "btnNewMatch"
  bool dismissing = false;  // a tap has been handled: later taps do nothing
};
