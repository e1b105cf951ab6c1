import QtQuick

// The focus frame of a button filled with the accent colour, on which the style's own frame, drawn
// in that colour, does not show: a ring just outside the fill, in the accent colour.
Rectangle {
    // The button it frames, its parent or its background's parent.
    required property Item control
    property real innerRadius: 2

    anchors.fill: parent
    anchors.margins: -3
    radius: innerRadius + 3
    color: "transparent"
    border.width: 2
    border.color: control.palette.highlight
    visible: control.visualFocus
}
