import QtQuick
import QtQuick.Controls
import QtQuick.Controls.impl
import Tolvo

// A large button filled with the accent colour, for the header's actions.
Button {
    id: control

    property string toolTipText
    // A disabled button has no hover of its own: this handler, on an item around it, tells when the
    // pointer rests on it, so that the tip can say why it is disabled.
    property HoverHandler disabledHover: null
    // Its width with its label shown, whichever way it is shown now: a row that lacks the room
    // shows icons only.
    readonly property real labelledWidth: leftPadding + rightPadding + icon.width + spacing
                                          + Math.ceil(labelMetrics.advanceWidth(text))

    leftPadding: 14
    rightPadding: 14
    topPadding: 8
    bottomPadding: 8
    spacing: 6
    // The label's colour on the accent.
    icon.color: palette.highlightedText

    Accessible.name: text
    Accessible.description: toolTipText
    ToolTip.text: toolTipText
    ToolTip.visible: toolTipText.length > 0
                     && (hovered || (!enabled && disabledHover !== null && disabledHover.hovered
                                     && contains(mapFromItem(disabledHover.parent, disabledHover.point.position))))
    ToolTip.delay: Qt.styleHints.mousePressAndHoldInterval

    FontMetrics {
        id: labelMetrics

        font: control.font
    }

    contentItem: IconLabel {
        spacing: control.spacing
        mirrored: control.mirrored
        display: control.display
        icon: control.icon
        text: control.text
        font: control.font
        color: control.palette.highlightedText
    }

    background: Rectangle {
        implicitWidth: 80
        implicitHeight: 32
        radius: 6
        // The accent darkened, or lightened, as far as the label needs to read on it.
        readonly property color fill: StatusColors.readable(control.palette.highlight, control.palette.highlightedText)

        color: control.down ? Qt.darker(fill, 1.25)
                            : control.hovered ? StatusColors.readable(Qt.lighter(fill, 1.12), control.palette.highlightedText)
                                              : fill
        border.width: control.visualFocus ? 2 : 0
        border.color: control.palette.highlightedText

        FocusRing {
            control: control
            innerRadius: parent.radius
        }
    }
}
