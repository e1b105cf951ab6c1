import QtQuick

// Announces its parent's text to a screen reader as an alert. Qt 6.4's panes and labels report
// their own type's role whatever Accessible.role says; a plain item keeps the one it is given.
Item {
    anchors.fill: parent
    Accessible.role: Accessible.AlertMessage
    Accessible.name: parent.text
}
