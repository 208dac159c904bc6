#include "CAboutBox.h"

#include <QLabel>
#include <QPushButton>

#include "AppNames.h"
#include "AppResources.h"
#include "FormLayout.h"

namespace {
// The box is laid out in dialog units, mapped as the control panel's form.
QRect FromDialogUnits(int x, int y, int w, int h) { return FormLayout::MapDialogRect(DialogRect{x, y, w, h}); }

// A text taller than its box in dialog units keeps its own height.
QRect TallEnough(QRect rect, const QWidget& widget)
{
    rect.setHeight(std::max(rect.height(), widget.sizeHint().height()));
    return rect;
}
} // namespace

CAboutBox::CAboutBox(QWidget* pParent) : QDialog(pParent)
{
    setWindowTitle(AppNames::TITLE);
    const QRect box = FromDialogUnits(0, 0, 195, 58);
    setFixedSize(box.size());

    auto* pIcon = new QLabel(this);
    pIcon->setObjectName(QStringLiteral("IDR_MAINFRAME"));
    const QRect iconRect = FromDialogUnits(11, 17, 21, 20);
    pIcon->setPixmap(AppResources::AppIcon().pixmap(32, 32));
    pIcon->setGeometry(iconRect.x(), iconRect.y(), 32, 32);

    auto* pText = new QLabel(AppNames::TITLE, this);
    pText->setObjectName(QStringLiteral("IDC_STATIC_TITLE"));
    pText->setTextFormat(Qt::PlainText);
    pText->setGeometry(TallEnough(FromDialogUnits(40, 10, 119, 8), *pText));

    auto* pOk = new QPushButton(QStringLiteral("OK"), this);
    pOk->setObjectName(QStringLiteral("IDOK"));
    pOk->setDefault(true);
    pOk->setGeometry(TallEnough(FromDialogUnits(137, 7, 50, 16), *pOk));
    connect(pOk, &QPushButton::clicked, this, &QDialog::accept);
    pOk->setFocus();
}
