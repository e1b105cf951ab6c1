import QtQuick
import QtQuick.Controls as Controls

// Every MenuItem in Tolvo's views is this one: they import Tolvo after QtQuick.Controls, and a menu
// made of actions names it as its delegate. Qt 6.4's menu items ignore a screen reader's press
// action; this one does what its click does, and its menu closes as after a click: triggering the
// action alone leaves the menu open. It also shows the keys that do the same at its end, as desktop
// menus do, when its action names them in a property `shortcutText`.
Controls.MenuItem {
    id: control

    readonly property string shortcutText: action && action.shortcutText ? action.shortcutText : ""
    // Room for the keys beside the label.
    readonly property real shortcutRoom: shortcutLabel.visible ? shortcutLabel.implicitWidth + 4 * spacing : 0

    leftPadding: padding + (mirrored ? shortcutRoom : 0)
    rightPadding: padding + (mirrored ? 0 : shortcutRoom)

    Accessible.onPressAction: {
        if (!enabled)
            return
        if (action) {
            action.trigger(control)
            triggered()
        } else {
            clicked()
        }
    }

    Text {
        id: shortcutLabel

        x: control.mirrored ? control.padding : control.width - width - control.padding
        y: control.topPadding + (control.availableHeight - height) / 2
        visible: text.length > 0
        text: control.shortcutText
        font: control.font
        // As the style colours the label.
        color: control.down || control.highlighted ? control.palette.highlightedText : control.palette.text
        Accessible.ignored: true
    }
}
