/*
 * Makes a check box toggle on a click anywhere inside its rectangle.
 */
#include "FormCheckBox.h"

bool FormCheckBox::hitButton(const QPoint& pos) const { return rect().contains(pos); }
