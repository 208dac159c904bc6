#pragma once
#include <QString>
#include <QWidget>

#include "FormTemplate.h"

class QLabel;

// Builds form 101 on the control panel: a widget for every control of the
// template, named after its id and placed by the layout, the two displays
// (which the panel makes itself) set in their borders, every caption naming
// the control it labels, and the controls stacked and tabbed in template
// order.
class FormBuilder {
public:
    FormBuilder(QWidget& form, const FormLayout& layout, QWidget& world, QWidget& diagram);
    void Build();

    // The control of the built form with that id.
    template <class Widget>
    static Widget* Control(const QWidget& form, int nId)
    {
        const QString name = QString::fromLatin1(FormTemplate::Control(nId).pszName);
        return form.findChild<Widget*>(name, Qt::FindDirectChildrenOnly);
    }

private:
    QWidget* CreateControl(const FormControl& control);
    void PlaceBorder(QWidget* pDisplay, const QRect& outer);
    void NameByCaption(QLabel* pCaption, int nBuddyId);
    void StackAndTabInTemplateOrder();

    QWidget& m_form;
    const FormLayout& m_layout;
    QWidget& m_world;
    QWidget& m_diagram;
};
