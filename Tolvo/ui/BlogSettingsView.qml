import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tolvo

// The sheet in which the feed's channel settings are edited; present() opens it.
Dialog {
    id: sheet

    required property BlogViewModel viewModel
    readonly property BlogSettingsDraft draft: settingsDraft

    // Settings discarded for the window to close: close it now.
    signal windowCloseConfirmed()

    function present() {
        settingsDraft.present()
    }

    // Before the window closes (its title bar, the desktop's logout): true when nothing typed would
    // be lost; otherwise the discard prompt asks, and Discard closes the window after the sheet.
    // Escape and Cancel drop the settings without asking, as a dialog's Cancel does.
    function allowsWindowClose() {
        if (!settingsDraft.showing || !settingsDraft.hasChanges)
            return true
        discardPrompt.open()
        return false
    }

    objectName: "settingsSheet"
    title: qsTr("RSS Feed Settings")
    parent: Overlay.overlay
    anchors.centerIn: parent
    // 500 wide and as tall as its fields (a target's error included), or the window less a margin
    // when that is smaller; the fields then scroll.
    width: Math.min(500, parent.width - 24)
    height: Math.min(implicitHeight, parent.height - 24)
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    padding: 16
    visible: settingsDraft.showing
    onClosed: settingsDraft.cancel()
    // Long values show their beginning, not the end where seeding left the cursor.
    onAboutToShow: {
        linkField.cursorPosition = 0
        descriptionField.cursorPosition = 0
        feedURLField.cursorPosition = 0
        publishTargetField.cursorPosition = 0
    }
    // Each showing starts at the first field, not where the keyboard was when it last closed.
    onOpened: titleField.forceActiveFocus()

    BlogSettingsDraft {
        id: settingsDraft
        viewModel: sheet.viewModel
        // To the field whose message says why.
        onPublishTargetRefused: publishTargetField.forceActiveFocus()
    }

    header: SheetHeading {
        text: sheet.title
        horizontalAlignment: Text.AlignHCenter
        topPadding: 16
    }

    contentItem: SheetScrollView {
        id: form

        scrollBarName: qsTr("Scroll Settings")
        Keys.onReturnPressed: settingsDraft.save()
        Keys.onEnterPressed: settingsDraft.save()

        GridLayout {
            width: form.width
            columns: 2
            columnSpacing: 8
            rowSpacing: 8

            Label {
                Layout.alignment: Qt.AlignRight
                text: qsTr("Blog Title")
                // The field beside it is named the same; read once, there.
                Accessible.ignored: true
            }
            TextField {
                id: titleField
                objectName: "settingsTitleField"
                Layout.fillWidth: true
                focus: true
                selectByMouse: true
                text: settingsDraft.title
                onTextEdited: settingsDraft.title = text
                Accessible.name: qsTr("Blog Title")
                // What the feed check found, as the label under the field shows it.
                Accessible.description: titleFindings.text
            }

            Item {
                visible: titleFindings.visible
            }
            FeedFindingLabel {
                id: titleFindings

                objectName: "settingsTitleFindings"
                text: settingsDraft.titleFindings
            }

            Label {
                Layout.alignment: Qt.AlignRight
                text: qsTr("Blog Link")
                Accessible.ignored: true
            }
            TextField {
                id: linkField
                objectName: "settingsLinkField"
                Layout.fillWidth: true
                selectByMouse: true
                inputMethodHints: Qt.ImhUrlCharactersOnly
                text: settingsDraft.link
                onTextEdited: settingsDraft.link = text
                Accessible.name: qsTr("Blog Link")
                Accessible.description: linkFindings.text
            }

            Item {
                visible: linkFindings.visible
            }
            FeedFindingLabel {
                id: linkFindings

                objectName: "settingsLinkFindings"
                text: settingsDraft.linkFindings
            }

            Label {
                Layout.alignment: Qt.AlignRight
                text: qsTr("Blog Description")
                Accessible.ignored: true
            }
            TextField {
                id: descriptionField
                objectName: "settingsDescriptionField"
                Layout.fillWidth: true
                selectByMouse: true
                text: settingsDraft.description
                onTextEdited: settingsDraft.description = text
                Accessible.name: qsTr("Blog Description")
                Accessible.description: descriptionFindings.text
            }

            Item {
                visible: descriptionFindings.visible
            }
            FeedFindingLabel {
                id: descriptionFindings

                objectName: "settingsDescriptionFindings"
                text: settingsDraft.descriptionFindings
            }

            Label {
                Layout.alignment: Qt.AlignRight
                text: qsTr("Feed Address")
                Accessible.ignored: true
            }
            TextField {
                id: feedURLField
                objectName: "settingsFeedURLField"
                Layout.fillWidth: true
                selectByMouse: true
                inputMethodHints: Qt.ImhUrlCharactersOnly
                placeholderText: qsTr("https://example.com/feed.xml")
                text: settingsDraft.feedURL
                onTextEdited: settingsDraft.feedURL = text
                Accessible.name: qsTr("Feed Address")
                Accessible.description: feedURLFindings.text
            }

            Item {
                visible: feedURLFindings.visible
            }
            FeedFindingLabel {
                id: feedURLFindings

                objectName: "settingsFeedURLFindings"
                text: settingsDraft.feedURLFindings
            }

            Label {
                Layout.alignment: Qt.AlignRight
                text: qsTr("Publish To")
                Accessible.ignored: true
            }
            TextField {
                id: publishTargetField
                objectName: "settingsPublishTargetField"
                Layout.fillWidth: true
                selectByMouse: true
                inputMethodHints: Qt.ImhUrlCharactersOnly | Qt.ImhNoAutoUppercase
                placeholderText: qsTr("/path/to/feed.xml or sftp://user@host/path/feed.xml")
                text: settingsDraft.publishTarget
                onTextEdited: settingsDraft.publishTarget = text
                Accessible.name: qsTr("Publish To")
                Accessible.description: publishTargetError.text
            }

            Item {
                visible: publishTargetError.visible
            }
            ErrorLabel {
                id: publishTargetError
                objectName: "settingsPublishTargetError"
                Layout.fillWidth: true
                visible: text.length > 0
                text: settingsDraft.publishTargetError
            }

            Item {}
            CheckBox {
                id: autoPublishBox

                objectName: "settingsAutoPublishBox"
                // As wide as the fields, its label wrapping when a large font leaves it less room.
                Layout.fillWidth: true
                text: qsTr("Publish after every change")
                checked: settingsDraft.autoPublish
                onToggled: settingsDraft.autoPublish = checked
                Accessible.name: text

                contentItem: Text {
                    leftPadding: autoPublishBox.mirrored ? 0 : autoPublishBox.indicator.width + autoPublishBox.spacing
                    rightPadding: autoPublishBox.mirrored ? autoPublishBox.indicator.width + autoPublishBox.spacing : 0
                    text: autoPublishBox.text
                    font: autoPublishBox.font
                    color: autoPublishBox.palette.windowText
                    wrapMode: Text.Wrap
                    verticalAlignment: Text.AlignVCenter
                }
            }
        }
    }

    footer: Pane {
        padding: 16
        topPadding: 0
        background: null
        // Return here does what it does in the fields above.
        Keys.onReturnPressed: settingsDraft.save()
        Keys.onEnterPressed: settingsDraft.save()

        RowLayout {
            anchors.fill: parent
            spacing: 8

            Button {
                objectName: "settingsCancelButton"
                text: qsTr("Cancel")
                Accessible.name: text
                onClicked: settingsDraft.cancel()
                // A focused Cancel answers Return itself instead of saving.
                Keys.onReturnPressed: settingsDraft.cancel()
                Keys.onEnterPressed: settingsDraft.cancel()
            }
            Item {
                Layout.fillWidth: true
            }
            DefaultButton {
                objectName: "settingsSaveButton"
                text: qsTr("Save")
                enabled: !sheet.viewModel.readOnly
                onClicked: settingsDraft.save()
            }
        }
    }

    DiscardPrompt {
        id: discardPrompt

        objectName: "settingsDiscardPrompt"
        discardButton.objectName: "settingsDiscardButton"
        keepEditingButton.objectName: "settingsKeepEditingButton"
        text: qsTr("What you typed in the blog settings has not been saved.")
        onDiscarded: {
            settingsDraft.cancel()
            sheet.windowCloseConfirmed()
        }
    }
}
