import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tolvo

// The prompt naming the file the feed is exported to; present() opens it on the Desktop's feed.xml.
Dialog {
    id: promptView

    required property BlogViewModel viewModel
    readonly property ExportPrompt prompt: exportPrompt

    function present() {
        exportPrompt.present()
    }

    title: qsTr("Export RSS Feed")
    header: null
    width: 500
    anchors.centerIn: Overlay.overlay
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    padding: 16
    visible: exportPrompt.showing
    onClosed: exportPrompt.cancel()

    ExportPrompt {
        id: exportPrompt
        viewModel: promptView.viewModel
    }

    contentItem: ColumnLayout {
        spacing: 20
        Keys.onReturnPressed: exportPrompt.exportFeed()
        Keys.onEnterPressed: exportPrompt.exportFeed()

        SheetHeading {
            text: promptView.title
        }

        TextField {
            objectName: "exportPathField"
            Layout.fillWidth: true
            Layout.margins: 16
            focus: true
            selectByMouse: true
            placeholderText: qsTr("Enter full file path (e.g. /Users/you/Desktop/feed.xml)")
            text: exportPrompt.path
            onTextEdited: exportPrompt.path = text
            Accessible.name: qsTr("File path")
            Accessible.description: placeholderText
        }

        Label {
            objectName: "exportAbsolutePath"
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            // Close under the field it explains.
            Layout.topMargin: -12
            text: qsTr("Writes %1").arg(exportPrompt.absolutePath)
            elide: Text.ElideMiddle
            color: palette.placeholderText
        }

        ErrorLabel {
            objectName: "exportErrorLine"
            Layout.fillWidth: true
            // Lined up with the field above it.
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            visible: exportPrompt.error.length > 0
            text: qsTr("❌ %1").arg(exportPrompt.error)
            Accessible.role: Accessible.AlertMessage
            Accessible.name: text
        }

        RowLayout {
            Layout.alignment: Qt.AlignHCenter

            Button {
                objectName: "exportCancelButton"
                text: qsTr("Cancel")
                onClicked: exportPrompt.cancel()
                // A focused Cancel answers Return itself instead of exporting.
                Keys.onReturnPressed: exportPrompt.cancel()
                Keys.onEnterPressed: exportPrompt.cancel()
                Accessible.name: text
            }
            DefaultButton {
                objectName: "exportConfirmButton"
                text: qsTr("Export")
                onClicked: exportPrompt.exportFeed()
            }
        }
    }
}
