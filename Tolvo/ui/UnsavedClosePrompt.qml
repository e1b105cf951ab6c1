import QtQuick
import Tolvo

// Asks before the window closes over changes the disk refused, even when saved again on closing.
// Keep Open has the keyboard, so Return and Escape keep the window.
DiscardPrompt {
    required property BlogViewModel viewModel

    signal windowCloseConfirmed()

    objectName: "unsavedClosePrompt"
    discardButton.objectName: "closeWithoutSavingButton"
    keepEditingButton.objectName: "keepOpenButton"
    title: qsTr("Close without saving?")
    text: qsTr("Your latest changes could not be saved to %1: %2\nIf you close Tolvo now, they are lost.")
              .arg(viewModel.storageErrorFile).arg(viewModel.storageError)
    discardButton.text: qsTr("Close Without Saving")
    keepEditingButton.text: qsTr("Keep Open")
    onDiscarded: {
        viewModel.closeWithoutSaving()
        windowCloseConfirmed()
    }
}
