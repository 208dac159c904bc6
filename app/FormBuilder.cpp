#include "FormBuilder.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <utility>
#include <vector>

#include "FormCheckBox.h"

namespace {

// A trackbar's default range, 0 to 100, and its default page, a fifth of it.
constexpr int SLIDER_MIN = 0;
constexpr int SLIDER_MAX = 100;
constexpr int SLIDER_PAGE = 20;

QSlider* CreateSlider(QWidget* pParent)
{
    auto* pSlider = new QSlider(Qt::Horizontal, pParent);
    pSlider->setRange(SLIDER_MIN, SLIDER_MAX);
    pSlider->setPageStep(SLIDER_PAGE);
    pSlider->setTickPosition(QSlider::NoTicks);
    return pSlider;
}

} // namespace

FormBuilder::FormBuilder(QWidget& form, const FormLayout& layout, QWidget& world, QWidget& diagram)
    : m_form(form), m_layout(layout), m_world(world), m_diagram(diagram)
{
}

void FormBuilder::Build()
{
    const QFont dialogFont = FormLayout::DialogFont();
    std::vector<std::pair<QLabel*, int>> captions;
    for (const FormControl& control : FormTemplate::Controls()) {
        QWidget* pWidget = CreateControl(control);
        if (control.nId != -1)
            pWidget->setObjectName(QString::fromLatin1(control.pszName));
        if (control.nBuddyId != 0)
            captions.emplace_back(static_cast<QLabel*>(pWidget), control.nBuddyId);
        if (pWidget == &m_world) {
            PlaceBorder(pWidget, m_layout.WorldRect());
        } else if (pWidget == &m_diagram) {
            PlaceBorder(pWidget, m_layout.DiagramRect());
            // The static text's caption, replaced on screen by the diagram's painting.
            pWidget->setAccessibleName(QString::fromUtf8(control.pszCaption));
        } else {
            pWidget->setFont(dialogFont);
            pWidget->setGeometry(m_layout.Place(control.rect));
        }
    }
    // A caption may come before the control it names, so they meet once all exist.
    for (const auto& [pCaption, nBuddyId] : captions)
        NameByCaption(pCaption, nBuddyId);
    StackAndTabInTemplateOrder();
}

QWidget* FormBuilder::CreateControl(const FormControl& control)
{
    const QString caption = QString::fromUtf8(control.pszCaption);
    switch (control.kind) {
    case FormControl::Kind::World:
        return &m_world;
    case FormControl::Kind::Diagram:
        return &m_diagram;
    case FormControl::Kind::PushButton:
        return new QPushButton(caption, &m_form);
    case FormControl::Kind::Edit:
        return new QLineEdit(&m_form);
    case FormControl::Kind::Static:
        return new QLabel(caption, &m_form);
    case FormControl::Kind::Slider:
        return CreateSlider(&m_form);
    case FormControl::Kind::CheckBox:
        return new FormCheckBox(caption, &m_form);
    case FormControl::Kind::GroupBox:
        return new QGroupBox(caption, &m_form);
    }
    return nullptr;
}

// A display's client area is its widget; the one-pixel border is a frame
// just behind it.
void FormBuilder::PlaceBorder(QWidget* pDisplay, const QRect& outer)
{
    auto* pBorder = new QFrame(&m_form);
    pBorder->setFrameStyle(QFrame::Box | QFrame::Plain);
    pBorder->setLineWidth(FormLayout::BORDER);
    QPalette palette = pBorder->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    pBorder->setPalette(palette);
    pBorder->setGeometry(outer);
    pDisplay->setGeometry(FormLayout::ClientArea(outer));
    pBorder->stackUnder(pDisplay);
}

// A screen reader announces an edit box or a slider by the static text that
// labels it on the form.
void FormBuilder::NameByCaption(QLabel* pCaption, int nBuddyId)
{
    QWidget* pBuddy = Control<QWidget>(m_form, nBuddyId);
    pCaption->setBuddy(pBuddy);
    pBuddy->setAccessibleName(pCaption->text());
}

// The first control of the template lies on top and comes first in the tab
// chain; a group box, late in the template, lies behind its controls.
void FormBuilder::StackAndTabInTemplateOrder()
{
    QWidget* pPreviousFocusable = nullptr;
    for (const FormControl& control : FormTemplate::Controls()) {
        if (control.nId == -1)
            continue;
        QWidget* pWidget = Control<QWidget>(m_form, control.nId);
        if (!(pWidget->focusPolicy() & Qt::TabFocus))
            continue;
        if (pPreviousFocusable)
            QWidget::setTabOrder(pPreviousFocusable, pWidget);
        pPreviousFocusable = pWidget;
    }
    for (QGroupBox* pGroup : m_form.findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly))
        pGroup->lower();
}
