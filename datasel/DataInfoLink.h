#pragma once
// What opening and closing a dataset write through the data list: the
// dataset's information file (in use while open, normal after the close)
// and the data-list entry refreshed from the dataset's own description.
// The data module calls this through its link (db::IDataInfoLink); start-up
// installs it together with the damage check.

#include <string>

#include "db/DataModule.h"

namespace rendo::datasel {

class TDataInfoLink final : public db::IDataInfoLink {
public:
    // Stand-alone kind: the information file gets the dataset's description
    // with status 2 and the logged-on operator; what the description does
    // not cover (the share state, journal counts ...) stays as the file had
    // it. Other kinds write nothing. The file also records this process as
    // the state's owner (datasel/StateOwner.h).
    // Throws db::fb::EIBError, std::runtime_error (no ACCDEF1 row) and
    // platform::EIniFileError.
    void DatasetOpened(db::TDM& dm, const std::string& folder) override;
    // Only a dataset the data module has open is described and written.
    // With `writeInfo` in stand-alone kind: status 1 without an operator
    // (written also when the description cannot be read, so that a dataset
    // is never left marked in use), the owner record removed. With
    // `updateList`: the folder's data-list entry (of the data place of the
    // operator's "サーバのデータの場所")
    // takes the dataset's list name, code, types, company name, term,
    // dates, person in charge and version; a folder that is not in the list
    // changes nothing. List errors are reported by the list.
    // Throws as DatasetOpened.
    void DatasetClosing(db::TDM& dm, const std::string& folder, bool writeInfo, bool updateList) override;
};

// Installs into `dm` the information writing of opening and closing, and
// into the process the damage check (db::DataCheckHook, datasel/DataCheck.h).
void InstallDataListLinks(db::TDM& dm);
// Takes both out again (the data module then writes nothing, the damage
// check reports every dataset sound).
void RemoveDataListLinks(db::TDM& dm);

}  // namespace rendo::datasel
