#pragma once
// The style of the program's pop-up menus (combo boxes): a separator row keeps its "-" text for the code
// that lists the rows, but the drop-down list draws it as a bare line, not as a section title.

#include <QProxyStyle>

namespace platform {

class SeparatorLineStyle : public QProxyStyle {
public:
    // Based on the application's current style.
    SeparatorLineStyle();
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
};

}  // namespace platform
