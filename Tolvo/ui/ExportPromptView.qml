import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tolvo

// The prompt naming the file the feed is exported to; present() opens it on the Desktop's feed.xml.
Dialog {
    id: promptView

    required property BlogViewModel viewModel
    readonly property ExportPrompt prompt: exportPrompt
    readonly property bool asking: exportPrompt.replaceQuestion.length > 0

    function present() {
        exportPrompt.present()
    }

    objectName: "exportSheet"
    title: qsTr("Export RSS Feed")
    parent: Overlay.overlay
    anchors.centerIn: parent
    // 500 wide and as tall as what it shows, or the window less a margin when that is smaller; its
    // content then scrolls.
    width: Math.min(500, parent.width - 24)
    height: Math.min(implicitHeight, parent.height - 24)
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    padding: 16
    visible: exportPrompt.showing
    onClosed: exportPrompt.cancel()
    // Each showing starts at the path, not where the keyboard was when it last closed.
    onOpened: pathField.forceActiveFocus()

    ExportPrompt {
        id: exportPrompt
        viewModel: promptView.viewModel
    }

    header: SheetHeading {
        text: promptView.title
        horizontalAlignment: Text.AlignHCenter
        topPadding: 16
    }

    contentItem: SheetScrollView {
        id: form

        scrollBarName: qsTr("Scroll Export")
        Keys.onReturnPressed: exportPrompt.exportFeed()
        Keys.onEnterPressed: exportPrompt.exportFeed()

        ColumnLayout {
            width: form.width
            spacing: 20

            TextField {
                id: pathField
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
                // Quieter than the field, still reading on the sheet.
                color: StatusColors.readable(palette.placeholderText, palette.window)
            }

            ColumnLayout {
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                visible: promptView.asking
                spacing: 4

                Label {
                    objectName: "exportReplaceQuestion"
                    Layout.fillWidth: true
                    wrapMode: Text.Wrap
                    font.bold: true
                    text: exportPrompt.replaceQuestion
                    Accessible.ignored: true

                    Announcement {}
                }
                Label {
                    objectName: "exportReplaceWarning"
                    Layout.fillWidth: true
                    wrapMode: Text.Wrap
                    text: qsTr("What it holds now is lost: the feed is written in its place.")
                }
            }

            ErrorLabel {
                objectName: "exportErrorLine"
                Layout.fillWidth: true
                // Lined up with the field above it.
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                visible: exportPrompt.error.length > 0
                text: qsTr("❌ %1").arg(exportPrompt.error)
                Accessible.ignored: true

                Announcement {}
            }

            // What the feed check found, problems first; exporting is still allowed.
            ListView {
                id: findingsList

                objectName: "exportFindingsList"
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                // A few lines show at once; a longer list scrolls.
                Layout.preferredHeight: Math.min(contentHeight, 180)
                visible: count > 0
                clip: true
                spacing: 6
                model: exportPrompt.findings
                boundsBehavior: Flickable.StopAtBounds
                Accessible.role: Accessible.List
                Accessible.name: qsTr("Feed check")
                ScrollBar.vertical: OverflowScrollBar {
                    Accessible.name: qsTr("Scroll Findings")
                }

                delegate: Label {
                    required property var modelData

                    width: ListView.view.width - 12
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                    color: modelData.problem ? StatusColors.warning(promptView.palette.window) : palette.windowText
                    text: (modelData.problem ? qsTr("⚠ %1") : qsTr("ℹ %1")).arg(modelData.text)
                    Accessible.role: Accessible.StaticText
                    Accessible.name: (modelData.problem ? qsTr("Problem: %1") : qsTr("Advice: %1")).arg(modelData.text)
                }
            }
        }
    }

    footer: Pane {
        padding: 16
        topPadding: 0
        background: null
        // Return here does what it does in the fields above.
        Keys.onReturnPressed: exportPrompt.exportFeed()
        Keys.onEnterPressed: exportPrompt.exportFeed()

        RowLayout {
            anchors.centerIn: parent
            spacing: 8

            Button {
                objectName: "exportCancelButton"
                visible: !promptView.asking
                text: qsTr("Cancel")
                onClicked: exportPrompt.cancel()
                // A focused Cancel answers Return itself instead of exporting.
                Keys.onReturnPressed: exportPrompt.cancel()
                Keys.onEnterPressed: exportPrompt.cancel()
                Accessible.name: text
            }
            DefaultButton {
                objectName: "exportConfirmButton"
                visible: !promptView.asking
                text: qsTr("Export")
                onClicked: exportPrompt.exportFeed()
            }
            // While the question stands: keeping the file is the default, replacing it is asked for.
            DefaultButton {
                id: keepFileButton

                objectName: "exportKeepFileButton"
                visible: promptView.asking
                text: qsTr("Cancel")
                onClicked: exportPrompt.keepFile()
                // It has the keyboard while the question stands, so Return keeps the file; once
                // answered in a prompt that stays open, the keyboard is back at the path.
                onVisibleChanged: {
                    if (visible)
                        forceActiveFocus()
                    else if (promptView.opened)
                        pathField.forceActiveFocus()
                }
                Keys.onReturnPressed: exportPrompt.keepFile()
                Keys.onEnterPressed: exportPrompt.keepFile()
                Accessible.description: exportPrompt.replaceQuestion
            }
            Button {
                objectName: "exportReplaceButton"
                visible: promptView.asking
                text: qsTr("Replace")
                onClicked: exportPrompt.replace()
                Keys.onReturnPressed: exportPrompt.replace()
                Keys.onEnterPressed: exportPrompt.replace()
                Accessible.name: text
                Accessible.description: exportPrompt.replaceQuestion
            }
        }
    }
}
