import QtQuick
import QtQuick.Controls as Controls

// Every Button in Tolvo's views is this one: they import Tolvo after QtQuick.Controls. Qt 6.4's
// buttons ignore a screen reader's press action; this one does what its click does.
Controls.Button {
    id: control

    Accessible.onPressAction: if (enabled) action ? action.trigger(control) : clicked()
}
