#pragma once

namespace engine {
class GameObject;
}

namespace scene {

// Builds the data transfer dialog on the screen canvas, as the options screen opens it: "DataTransferPopup"
// with its main "window" ("descriptionText", "backupButton", "restoreButton", "cancelButton") and its
// code entry "inputWindow" ("inputDescriptionText", "inputField", "inputOK", "inputCancel"), and the
// loading cover "black" over everything but the message popup, which stays on top. Adds the
// DataTransferPopup and the CloudSaveManager that does its network work.
void BuildDataTransferDialog(engine::GameObject& canvas);

} // namespace scene
