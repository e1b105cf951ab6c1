import QtQuick

// Announces its parent's text, or the text it is given, to a screen reader as an alert. Qt 6.4's
// panes and labels report their own type's role whatever Accessible.role says; a plain item keeps
// the one it is given.
Item {
    // What is read; the parent's text unless more is to be said.
    property string text: parent.text

    anchors.fill: parent
    Accessible.role: Accessible.AlertMessage
    Accessible.name: text
}
