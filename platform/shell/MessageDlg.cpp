/*
 * Turns a request for a message dialog into a TMessageBox and its outcome into a modal result. Two
 * constant tables supply caption, icon, role and result; MessageDlg looks the rows up, runs the
 * box and maps the index of the clicked button back to a result.
 */
#include "MessageDlg.h"

#include "AnsiCodePage.h"
#include "MessageBox.h"

#include <QApplication>

#include <algorithm>
#include <iterator>
#include <vector>

namespace {

struct TDlgKind {
    TMsgDlgType type;
    const char* caption;
    QMessageBox::Icon icon;
};

// Each enumerator of TMsgDlgType needs a row, since KindOf dereferences the search result without
// comparing it to the end; the same holds for kButtons and ButtonOf.
constexpr TDlgKind kKinds[] = {
    {TMsgDlgType::Information, "Informationen", QMessageBox::Information},
};

struct TDlgButton {
    TMsgDlgButton button;
    const char* caption;
    QMessageBox::ButtonRole role;
    TModalResult result;
};

constexpr TDlgButton kButtons[] = {
    {TMsgDlgButton::OK, "OK", QMessageBox::AcceptRole, TModalResult::OK},
};

const TDlgKind& KindOf(TMsgDlgType type)
{
    return *std::find_if(std::begin(kKinds), std::end(kKinds), [type](const TDlgKind& row) { return row.type == type; });
}

const TDlgButton& ButtonOf(TMsgDlgButton button)
{
    return *std::find_if(std::begin(kButtons), std::end(kButtons),
                         [button](const TDlgButton& row) { return row.button == button; });
}

} // namespace

TModalResult MessageDlg(const ByteText& text, TMsgDlgType type, std::initializer_list<TMsgDlgButton> buttons)
{
    const TDlgKind& kind = KindOf(type);
    std::vector<TBoxButton> shown;
    // Filled in step with shown, so the index from ClickedIndex fits both lists.
    std::vector<TModalResult> results;
    for (const TMsgDlgButton wanted : buttons) {
        const TDlgButton& row = ButtonOf(wanted);
        shown.push_back({QString::fromUtf8(row.caption), row.role});
        results.push_back(row.result);
    }
    TMessageBox dialog(kind.icon, QString::fromUtf8(kind.caption), AnsiLinesToQString(text),
                       QApplication::activeWindow(), shown);
    dialog.Run();
    const int clicked = dialog.ClickedIndex();
    return clicked < 0 ? TModalResult::Cancel : results[static_cast<std::size_t>(clicked)];
}
