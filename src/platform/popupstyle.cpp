/*
 * Draws menu rows through the application's style, except that a separator row carrying text is
 * drawn from a copy with the text removed, so it shows as a bare line.
 */
#include "platform/popupstyle.h"

#include <QApplication>
#include <QStyleOptionMenuItem>

namespace platform {

// Passing the style's name makes a new base style of that kind, not a wrapper around the
// application's style object.
SeparatorLineStyle::SeparatorLineStyle() : QProxyStyle(QApplication::style()->name()) {}

void SeparatorLineStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                     const QWidget* widget) const {
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (element == CE_MenuItem && item && item->menuItemType == QStyleOptionMenuItem::Separator &&
        !item->text.isEmpty()) {
        // The copy leaves the caller's option and its text unchanged.
        QStyleOptionMenuItem line(*item);
        line.text.clear();
        QProxyStyle::drawControl(element, &line, painter, widget);
        return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

}  // namespace platform
