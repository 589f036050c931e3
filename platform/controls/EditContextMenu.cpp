// The edit field's context menu: the entries of Qt's standard menu for a line edit, in its
// order, with its captions (in the language of Qt's translation, where one is loaded) and its
// rules for when each is offered and enabled, but with actions of the field's own. So they act
// on the whole of a long text, and no entry has to be found by a caption or a position.
#include "Edit.h"

#include "EditClipboard.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QKeySequence>
#include <QMenu>
#include <QStyleHints>

#include <functional>

namespace {

struct MenuEntry {
    const char* caption; // Qt's own source text of QLineEdit's entry
    const char* icon;    // the theme icon Qt's entry shows where the desktop has one
    QKeySequence::StandardKey key;
    bool offered;
    bool enabled;
    std::function<void()> run;
};

QString CaptionOf(const MenuEntry& entry)
{
    QString caption = QCoreApplication::translate("QLineEdit", entry.caption);
    if (entry.key != QKeySequence::UnknownKey && QGuiApplication::styleHints()->showShortcutsInContextMenus())
        caption += u'\t' + QKeySequence(entry.key).toString(QKeySequence::NativeText);
    return caption;
}

void AddEntry(QMenu& menu, const MenuEntry& entry)
{
    if (!entry.offered)
        return;
    QAction* action = menu.addAction(CaptionOf(entry));
    action->setEnabled(entry.enabled);
    const QIcon icon = QIcon::fromTheme(QString::fromLatin1(entry.icon));
    if (!icon.isNull())
        action->setIcon(icon);
    QObject::connect(action, &QAction::triggered, &menu, entry.run);
}

} // namespace

void TEdit::contextMenuEvent(QContextMenuEvent* event)
{
    const bool writable = !isReadOnly();
    const bool selection = WholeSelectionStart() != WholeSelectionEnd();
    const bool copyable = selection && echoMode() == Normal;
    const int length = WholeLength();
    const bool allSelected = length > 0 && WholeSelectionStart() == 0 && WholeSelectionEnd() == length;

    auto* menu = new QMenu(this);
    AddEntry(*menu, {"&Undo", "edit-undo", QKeySequence::Undo, writable, CanUndo(), [this] { Undo(); }});
    AddEntry(*menu, {"&Redo", "edit-redo", QKeySequence::Redo, writable, CanRedo(), [this] { Redo(); }});
    if (writable)
        menu->addSeparator();
    AddEntry(*menu, {"Cu&t", "edit-cut", QKeySequence::Cut, writable, copyable, [this] { CutSelection(); }});
    AddEntry(*menu, {"&Copy", "edit-copy", QKeySequence::Copy, true, copyable, [this] { CopySelection(); }});
    // Whether there is a text to paste is asked without fetching it.
    AddEntry(*menu, {"&Paste", "edit-paste", QKeySequence::Paste, writable, ClipboardOffersText(QClipboard::Clipboard),
                     [this] { Paste(QClipboard::Clipboard); }});
    AddEntry(*menu, {"Delete", "edit-delete", QKeySequence::UnknownKey, writable,
                     selection, [this] { DeleteSelection(); }});
    menu->addSeparator();
    AddEntry(*menu, {"Select All", "edit-select-all", QKeySequence::SelectAll, true, length > 0 && !allSelected,
                     [this] { SelectWholeText(); }});
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}
