#pragma once

#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

// Reading the text of an X11 selection (the clipboard, or the primary selection of the
// middle button) from a program that owns it, without stopping the event loop: Qt's own
// reading waits for the owner's every answer in turn, up to five seconds each, while the
// window answers nothing.
//
// The owner is asked for its list of formats, then for the best text format it lists (see
// SelectionText.h); an answer of another type than a text (an INTEGER for UTF8_STRING) is
// passed over for the next format. A text sent in steps (INCR) is taken step by step. Each
// read asks through a window of its own, so that no late answer to a read given up is
// taken for the answer to a later one.

// Why a read gave its text up: more bytes than a text may have, or more than the memory holds.
enum class TSelectionRefusal { NoRefusal, TooLong, NoRoom };
struct TSelectionText {
    std::optional<QString> text; // none where the owner offered no text or did not send it
    TSelectionRefusal refused = TSelectionRefusal::NoRefusal;
};
using TSelectionTextDone = std::function<void(TSelectionText)>;
// Whether the caller takes a text of so many bytes, asked as they come in.
using TSelectionBytesTaken = std::function<TSelectionRefusal(qsizetype bytes)>;

// The longest a whole read may take, from the request to the last step of the text; after
// it the read is given up. Five seconds is what Qt waits for each single answer.
inline constexpr std::chrono::milliseconds kSelectionReadDeadline{5000};

// Whether the tool runs on an X server, where the selections are read here.
bool ReadsX11Selections();

// Whether a program owns the clipboard (primary false) or the primary selection; asks the X
// server, not the owner, so an owner that hangs costs nothing.
bool X11SelectionHasOwner(bool primary);

// Starts a read of the clipboard (primary false) or the primary selection. done is called
// once, from the event loop, in the receiver's thread, and not at all once the receiver is
// gone. A read while another is under way gets nothing at once. Bytes that taken refuses
// are not collected: the read ends with its refusal.
void ReadX11SelectionText(bool primary, TSelectionBytesTaken taken, QObject& receiver, TSelectionTextDone done);
