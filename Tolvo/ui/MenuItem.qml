import QtQuick
import QtQuick.Controls as Controls

// Every MenuItem in Tolvo's views is this one: they import Tolvo after QtQuick.Controls, and a menu
// made of actions names it as its delegate. Qt 6.4's menu items ignore a screen reader's press
// action; this one does what its click does, and its menu closes as after a click: triggering the
// action alone leaves the menu open.
Controls.MenuItem {
    id: control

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
}
