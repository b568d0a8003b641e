// The program's message boxes.
//
// Every message the program shows goes through here, so that all of them look alike: the
// title "Zarvo for Linux" (the program's name on this desktop), an exclamation mark for error
// reports and refused input or files, an information sign for fallback notices, a question mark
// with OK and Cancel (Cancel being the default) for the one confirmation. A consistency error,
// which means that a file or a card contradicts itself, is preceded by a beep.
//
// The windows show messages through a presenter. The program's presenter opens a modal
// message box; tests hand in one that records what would have been shown and answers at once,
// so that no box blocks a test.
#pragma once

#include "core/result.h"

#include <QString>

#include <string_view>

class QWidget;

namespace zarvo::ui {

inline constexpr char kMessageTitle[] = "Zarvo for Linux";

enum class MessageKind { ErrorReport, ConsistencyError, Refusal, FallbackNotice, Confirmation };
enum class MessageIcon { Exclamation, Information, Question };
enum class MessageAnswer { Ok, Cancel };

MessageIcon iconOf(MessageKind kind);
// Whether the box offers Cancel beside OK; Cancel is then the default answer.
bool offersCancel(MessageKind kind);

struct Message {
  MessageKind kind;
  // The text as the program builds it; a carriage return in it is a line break.
  QString text;
};

class MessagePresenter {
public:
  virtual ~MessagePresenter() = default;
  virtual void beep() = 0;
  // Shows the message and returns when the user has answered it.
  virtual MessageAnswer present(const Message& message) = 0;
};

// Modal message boxes over the active window.
class MessageBoxPresenter final : public MessagePresenter {
public:
  void beep() override;
  MessageAnswer present(const Message& message) override;
};

// ReportError: prefix, blank, error number, ",  '", error text, "'".
void reportError(MessagePresenter& presenter, std::string_view prefix, const Error& error);
void showConsistencyError(MessagePresenter& presenter, const QString& text);
void showRefusal(MessagePresenter& presenter, const QString& text);
void showFallbackNotice(MessagePresenter& presenter, const QString& text);
// True when the user chose OK.
bool confirm(MessagePresenter& presenter, const QString& text);

// The text a message box shows: the program's carriage returns become line breaks.
QString displayedText(const QString& text);

} // namespace zarvo::ui
