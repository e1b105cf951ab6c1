import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tolvo

// Asks before what was typed in a sheet is dropped. Keep Editing has the keyboard, so Return keeps
// what was typed, and Escape does too.
Dialog {
    id: prompt

    // What would be lost, said under the question.
    property alias text: message.text
    // For the buttons' names.
    readonly property alias discardButton: discardButton
    readonly property alias keepEditingButton: keepEditingButton

    signal discarded()

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    closePolicy: Popup.CloseOnEscape
    padding: 16
    title: qsTr("Discard changes?")
    header: null
    onOpened: keepEditingButton.forceActiveFocus()

    contentItem: ColumnLayout {
        spacing: 16

        SheetHeading {
            text: prompt.title
        }
        Label {
            id: message

            Layout.maximumWidth: 360
            wrapMode: Text.Wrap
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: 8

            Button {
                id: discardButton

                text: qsTr("Discard")
                onClicked: {
                    prompt.close()
                    prompt.discarded()
                }
            }
            Button {
                id: keepEditingButton

                text: qsTr("Keep Editing")
                highlighted: true
                onClicked: prompt.close()
            }
        }
    }
}
