import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tolvo

// The "Import RSS" action: the file chooser sheet for an RSS file, then the review of what the
// file holds before anything changes; a file that cannot be read is reported briefly at the foot of
// the window.
Item {
    id: chooser

    required property BlogViewModel viewModel
    readonly property FeedImporter importer: feedImporter
    readonly property FileChooserSheet fileChooser: fileChooser
    readonly property Dialog outcome: outcome
    readonly property Dialog review: reviewSheet
    readonly property bool showing: fileChooser.visible || reviewSheet.visible

    function open() {
        fileChooser.open()
    }

    FeedImporter {
        id: feedImporter
        viewModel: chooser.viewModel
        onReported: outcome.open()
        onReviewChanged: reviewing ? reviewSheet.open() : reviewSheet.close()
    }

    // Starts at home, later openings in the folder last browsed.
    FileChooserSheet {
        id: fileChooser

        objectName: "importFileChooser"
        title: qsTr("Import RSS Feed")
        nameFilter: qsTr("RSS feeds (*.rss *.xml)")
        onChosen: (file) => feedImporter.importFrom(file)
    }

    Dialog {
        id: outcome
        objectName: "importOutcome"

        parent: Overlay.overlay
        x: Math.round((parent.width - width) / 2)
        y: parent.height - height - 24
        width: Math.min(implicitWidth, parent.width - 48)
        padding: 12
        // Not Escape: Qt holds back the window's shortcuts while a popup that Escape closes is open.
        closePolicy: Popup.CloseOnPressOutside
        // News, not a question: the keyboard stays where it was.
        focus: false
        // A dialog so that its title names it for a screen reader; it shows no heading. The message
        // is the alert inside it, read once.
        title: qsTr("Import RSS Feed")
        header: null
        onOpened: dismissal.restart()

        Timer {
            id: dismissal
            interval: 8000
            onTriggered: outcome.close()
        }

        contentItem: ColumnLayout {
            spacing: 4

            ErrorLabel {
                objectName: "importMessage"
                Layout.fillWidth: true
                text: feedImporter.message
                font.bold: true
                color: errorColor
                Accessible.ignored: true

                // The reason too, which is then not read again on its own.
                Announcement {
                    text: feedImporter.announcement
                }
            }
            Label {
                objectName: "importDetail"
                Layout.fillWidth: true
                visible: text.length > 0
                text: feedImporter.detail
                wrapMode: Text.Wrap
                Accessible.ignored: true
            }
        }

        background: Rectangle {
            color: outcome.palette.window
            border.color: outcome.palette.mid
            radius: 6
        }
    }

    Dialog {
        id: reviewSheet

        objectName: "importReview"
        title: qsTr("Import RSS Feed")
        parent: Overlay.overlay
        anchors.centerIn: parent
        // 520 wide, or wider when its answers need it in one row, and as tall as what the file
        // holds; within the window less a margin, where the review then scrolls and the answers
        // stack.
        width: Math.min(Math.max(520, answers.rowWidth + reviewFooter.leftPadding + reviewFooter.rightPadding),
                        parent.width - 24)
        height: Math.min(implicitHeight, parent.height - 24)
        modal: true
        closePolicy: Popup.CloseOnEscape
        padding: 16
        onOpened: (feedImporter.canImport ? replaceButton : cancelButton).forceActiveFocus()
        // Closed by Escape as by Cancel: the review ends with nothing changed.
        onClosed: feedImporter.cancel()

        header: SheetHeading {
            text: reviewSheet.title
            horizontalAlignment: Text.AlignHCenter
            topPadding: 16
        }

        contentItem: SheetScrollView {
            id: reviewForm

            scrollBarName: qsTr("Scroll Review")
            Keys.onReturnPressed: feedImporter.replacePosts()
            Keys.onEnterPressed: feedImporter.replacePosts()

            ColumnLayout {
                width: reviewForm.width
                spacing: 12

                Label {
                    objectName: "importSummary"
                    font.bold: true
                    text: feedImporter.summary
                }
                Repeater {
                    model: feedImporter.shownTitles

                    Label {
                        required property string modelData

                        Layout.fillWidth: true
                        Layout.leftMargin: 12
                        text: "• " + modelData
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                    }
                }
                Label {
                    objectName: "importReplaceNote"
                    Layout.fillWidth: true
                    visible: text.length > 0
                    text: feedImporter.replaceNote
                    wrapMode: Text.Wrap
                }
                Repeater {
                    model: feedImporter.warnings

                    Label {
                        required property string modelData

                        objectName: "importWarning"
                        Layout.fillWidth: true
                        wrapMode: Text.Wrap
                        color: StatusColors.warning(palette.window)
                        text: qsTr("⚠ %1").arg(modelData)
                        // Read as part of the review, without the sign.
                        Accessible.name: modelData
                    }
                }
            }
        }

        footer: Pane {
            id: reviewFooter

            // The answers side by side when the sheet has room for them, else one above another.
            readonly property bool stacked: availableWidth < answers.rowWidth

            padding: 16
            topPadding: 0
            background: null
            // Return here does what it does in the fields above.
            Keys.onReturnPressed: feedImporter.replacePosts()
            Keys.onEnterPressed: feedImporter.replacePosts()

            GridLayout {
                id: answers

                // What the answers need in one row.
                readonly property real rowWidth: cancelButton.implicitWidth + addButton.implicitWidth
                                                 + replaceButton.implicitWidth + 2 * columnSpacing

                anchors.fill: parent
                columns: reviewFooter.stacked ? 1 : 4
                columnSpacing: 8
                rowSpacing: 8

                Item {
                    visible: !reviewFooter.stacked
                    Layout.fillWidth: true
                }
                Button {
                    id: cancelButton

                    objectName: "importCancelButton"
                    Layout.fillWidth: reviewFooter.stacked
                    text: qsTr("Cancel")
                    onClicked: reviewSheet.close()
                }
                Button {
                    id: addButton

                    objectName: "importAddButton"
                    Layout.fillWidth: reviewFooter.stacked
                    text: qsTr("Add to Posts")
                    enabled: feedImporter.canAdd
                    onClicked: feedImporter.addToPosts()
                }
                DefaultButton {
                    id: replaceButton

                    objectName: "importReplaceButton"
                    Layout.fillWidth: reviewFooter.stacked
                    text: qsTr("Replace Posts")
                    enabled: feedImporter.canImport
                    onClicked: feedImporter.replacePosts()
                }
            }
        }
    }
}
