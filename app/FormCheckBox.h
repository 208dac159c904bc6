#pragma once
#include <QCheckBox>

// A check box that answers a click anywhere on its rectangle, as the form's
// check boxes always have, not only on the box and its caption.
class FormCheckBox : public QCheckBox {
    Q_OBJECT

public:
    using QCheckBox::QCheckBox;

protected:
    bool hitButton(const QPoint& pos) const override;
};
