import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tolvo

// Under the header, a banner for each problem with the blog's files or change another program made
// to them. Built the first time there is one to tell. A Control, for the style's palette.
Control {
    id: banners

    required property BlogViewModel viewModel
    // The header's side padding, which the banners' texts line up with.
    required property int sidePadding
    // The files kept aside were mentioned and dismissed.
    property bool setAsideDismissed: false

    // A banner hid under its own pressed button, which must not keep the keyboard out of sight.
    signal keyboardLeft()

    padding: 0

    contentItem: ColumnLayout {
        spacing: 0

        Pane {
            objectName: "loadErrorBanner"
            Layout.fillWidth: true
            visible: banners.viewModel.readOnly
            onVisibleChanged: if (!visible && tryAgainButton.activeFocus) banners.keyboardLeft()
            padding: 8
            leftPadding: banners.sidePadding
            rightPadding: banners.sidePadding
            background: Rectangle {
                color: StatusColors.errorFill(banners.palette.window)
            }
            Accessible.ignored: true

            RowLayout {
                width: parent.width
                spacing: 8

                Label {
                    id: loadErrorText

                    Layout.fillWidth: true
                    wrapMode: Text.Wrap
                    text: qsTr("Could not read %1: %2. Nothing can be changed until it can be read.")
                              .arg(banners.viewModel.loadErrorFile).arg(banners.viewModel.loadError)
                    Accessible.ignored: true

                    Announcement {}
                }
                Button {
                    id: tryAgainButton

                    objectName: "tryAgainButton"
                    text: qsTr("Try Again")
                    onClicked: banners.viewModel.tryLoadingAgain()
                }
            }
        }

        Pane {
            objectName: "savingBeforeCloseBanner"
            Layout.fillWidth: true
            visible: banners.viewModel.savingBeforeClose
            padding: 8
            leftPadding: banners.sidePadding
            rightPadding: banners.sidePadding
            Accessible.ignored: true

            Label {
                id: savingText

                width: parent.width
                wrapMode: Text.Wrap
                text: banners.viewModel.publisher.running ? qsTr("Publishing your changes before closing…")
                                                          : qsTr("Saving your changes before closing…")
                Accessible.ignored: true

                Announcement {}
            }
        }

        Pane {
            objectName: "noticeBanner"
            Layout.fillWidth: true
            visible: banners.viewModel.notice.length > 0
            onVisibleChanged: if (!visible && dismissNoticeButton.activeFocus) banners.keyboardLeft()
            padding: 8
            leftPadding: banners.sidePadding
            rightPadding: banners.sidePadding
            background: Rectangle {
                color: StatusColors.warningFill(banners.palette.window)
            }
            Accessible.ignored: true

            RowLayout {
                width: parent.width
                spacing: 8

                Label {
                    id: noticeText

                    Layout.fillWidth: true
                    wrapMode: Text.Wrap
                    text: banners.viewModel.notice
                    Accessible.ignored: true

                    Announcement {}
                }
                Button {
                    id: dismissNoticeButton

                    text: qsTr("Dismiss")
                    onClicked: banners.viewModel.dismissNotice()
                }
            }
        }

        Pane {
            objectName: "storageErrorBanner"
            Layout.fillWidth: true
            visible: banners.viewModel.storageError.length > 0
            padding: 8
            leftPadding: banners.sidePadding
            rightPadding: banners.sidePadding
            background: Rectangle {
                color: StatusColors.errorFill(banners.palette.window)
            }
            Accessible.ignored: true

            Label {
                id: storageErrorText

                width: parent.width
                wrapMode: Text.Wrap
                text: qsTr("Could not save %1: %2").arg(banners.viewModel.storageErrorFile)
                                                    .arg(banners.viewModel.storageError)
                Accessible.ignored: true

                Announcement {}
            }
        }

        Pane {
            objectName: "setAsideBanner"
            Layout.fillWidth: true
            visible: !banners.setAsideDismissed && banners.viewModel.setAsideFiles.length > 0
            onVisibleChanged: if (!visible && dismissSetAsideButton.activeFocus) banners.keyboardLeft()
            padding: 8
            leftPadding: banners.sidePadding
            rightPadding: banners.sidePadding
            background: Rectangle {
                color: StatusColors.warningFill(banners.palette.window)
            }
            Accessible.ignored: true

            RowLayout {
                width: parent.width
                spacing: 8

                Label {
                    id: setAsideText

                    Layout.fillWidth: true
                    wrapMode: Text.Wrap
                    Accessible.ignored: true
                    text: qsTr("A file that could not be read was kept aside as %1.", "",
                               banners.viewModel.setAsideFiles.length)
                              .arg(banners.viewModel.setAsideFiles.join(", "))

                    Announcement {}
                }
                Button {
                    id: dismissSetAsideButton

                    text: qsTr("Dismiss")
                    onClicked: banners.setAsideDismissed = true
                }
            }
        }
    }
}
