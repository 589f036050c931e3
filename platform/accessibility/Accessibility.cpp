#include "Accessibility.h"

#include "AtSpiGuard.h"
#include "BitBtn.h"
#include "BoxTextAccessibility.h"
#include "ButtonAccessibility.h"
#include "Captions.h"
#include "Decorations.h"
#include "Edit.h"
#include "EditAccessibility.h"
#include "EditReports.h"
#include "Form.h"
#include "HeldOff.h"
#include "Image.h"
#include "Memo.h"
#include "MemoAccessibility.h"
#include "OwnTitleBar.h"
#include "RoleNames.h"
#include "StringGrid.h"
#include "StringGridAccessibility.h"

#include <QAccessibleWidget>
#include <QLabel>
#include <QWidget>

namespace {

bool SameRow(const QRect& a, const QRect& b)
{
    return a.top() <= b.bottom() && b.top() <= a.bottom();
}

// The nearest label left of the field whose vertical range meets the field's.
TLabel* LabelOf(const TEdit& field)
{
    TLabel* found = nullptr;
    const QRect place = field.geometry();
    for (QObject* sibling : field.parentWidget()->children()) {
        auto* label = dynamic_cast<TLabel*>(sibling);
        if (label == nullptr || !SameRow(label->geometry(), place) || label->x() >= place.left())
            continue;
        if (found == nullptr || label->geometry().right() > found->geometry().right())
            found = label;
    }
    return found;
}

} // namespace

QAccessibleInterface* AccessibleInterfaceOf(const QString&, QObject* object)
{
    // Asked first with the object's own class name: the object itself says what it is.
    if (auto* grid = dynamic_cast<TStringGrid*>(object))
        return new TStringGridAccessible(grid);
    if (auto* field = dynamic_cast<TEdit*>(object))
        return new TEditAccessible(field);
    if (auto* button = dynamic_cast<TBitBtn*>(object))
        return new TBitBtnAccessible(button);
    if (auto* memo = dynamic_cast<TMemo*>(object))
        return new TMemoAccessible(memo);
    if (IsMessageBoxText(object))
        return new TBoxTextAccessible(static_cast<QLabel*>(object));
    if (auto* form = dynamic_cast<TForm*>(object))
        return new QAccessibleWidget(form, QAccessible::Window);
    if (auto* image = dynamic_cast<TImage*>(object))
        return new QAccessibleWidget(image, QAccessible::Graphic);
    if (auto* box = dynamic_cast<TGroupBox*>(object))
        return new QAccessibleWidget(box, QAccessible::Grouping);
    if (auto* bar = dynamic_cast<TOwnTitleBar*>(object))
        return new QAccessibleWidget(bar, QAccessible::TitleBar);
    return nullptr;
}

void InstallAccessibility()
{
    QAccessible::installFactory(AccessibleInterfaceOf);
    ReportEditsInWholeTexts();
    InstallAtSpiRoleNames();
    AnnounceHeldOffControls();
    GuardAtSpiCalls();
}

void NameFieldsAfterTheirLabels(QWidget* form)
{
    for (QWidget* widget : form->findChildren<QWidget*>()) {
        auto* field = dynamic_cast<TEdit*>(widget);
        if (field == nullptr || !field->accessibleName().isEmpty())
            continue;
        TLabel* label = LabelOf(*field);
        if (label == nullptr)
            continue;
        field->setAccessibleName(SpokenCaption(label->text()));
        // The buddy gives the label relation. With an "&" in the caption it would also
        // make a keyboard shortcut, which the window does not have.
        if (label->buddy() == nullptr && !HasAcceleratorMark(label->text()))
            label->setBuddy(field);
    }
}
