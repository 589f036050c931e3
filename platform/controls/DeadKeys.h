#pragma once

class QKeyEvent;
class QWidget;

// Dead keys and the Compose key where the desktop's input method left them alone. Qt composes
// them through the compose file of the locale's character set, and for a locale whose set is
// not UTF-8 (de_DE.ISO-8859-1) it finds none it can read: "´" then "e" gives "e" (Qt 6.4, 6.8
// and 6.11 alike: their compose input context names the locale as the environment gives it).
// The field's own composing only acts on a dead key that reached it uncomposed, so it stays
// out of the way wherever Qt or an input method composes. Where no compose file can be
// loaded at all, it says so once on stderr, at the first dead key. A dead key
// that reaches a field has not been composed by anyone, so the field composes it itself, with
// the compose file of the same language in UTF-8; the user's own compose file (XCOMPOSEFILE,
// ~/.XCompose) still comes first, as libxkbcommon looks for it.
//
// Takes the key press when it starts, continues or ends a sequence; the composed text then
// goes to the field as typed text. False for every other key, which the field handles itself.
bool ComposeDeadKey(QWidget& field, const QKeyEvent& event);
