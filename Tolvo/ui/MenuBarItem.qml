import QtQuick
import QtQuick.Controls as Controls

// The menu bar's items are this one, named as its delegate. Qt 6.4's menu bar items ignore a
// screen reader's press action; this one does what its click does.
Controls.MenuBarItem {
    id: control

    Accessible.onPressAction: if (enabled) action ? action.trigger(control) : clicked()
}
