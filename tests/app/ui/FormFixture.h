#pragma once
// The wizard form on a copy of the sample books, in the test process: the
// machine-wide data, documents, work and runtime folders of the fixture, the
// kit's scripted message service, and start-up as rendo runs it with the
// server settings naming the books' system database.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ExportFixture.h"
#include "app/Hooks.h"
#include "app/ui/RendoForm.h"
#include "db/MessageService.h"
#include "db/SystemDef.h"
#include "platform/IniFile.h"
#include "support/ScriptedMessages.h"

namespace rendo::ui::testing {

class FormFixture : public app::testing::ExportFixture {
protected:
    void SetUp() override {
        ExportFixture::SetUp();
        for (const char* name : {"RENDO_COMMON_APPDATA", "XDG_DOCUMENTS_DIR", "TEMP", "XDG_RUNTIME_DIR"})
            ::setenv(name, env_.at(name).c_str(), 1);
        ::unsetenv("XDG_DATA_HOME");
        db::ResetSystemDef();
        db::SetMessageService(&messages_);
    }
    void TearDown() override {
        form_.reset();
        app::UnregisterProcess(std::string(app::kDataSelectionProcess));
        app::ProcessLaunchHook() = nullptr;
        db::SetMessageService(nullptr);
        ExportFixture::TearDown();
    }

    // The client/server kind's SERVER section of the server settings: the
    // server and its account.
    struct TServer {
        std::string Host;  // "localhost/port"
        std::string User;
        std::string Password;
    };
    // The wizard as rendo builds it (the form's Build), the server settings
    // naming the books' system database (with `server`, the SERVER section
    // too).
    void Build(const std::optional<TServer>& server = std::nullopt) {
        form_ = std::make_unique<TRendoForm>();
        ASSERT_TRUE(form_->Build(Executable())) << Last();
        WriteServerSettings(server);
    }
    // The start-up alone (the form's Start: no page yet); `caller` as a
    // caller's argument would set it.
    void Start(bool caller = false) {
        form_ = std::make_unique<TRendoForm>();
        form_->Shell().HasCaller = caller;
        ASSERT_TRUE(form_->Start(Executable())) << Last();
        WriteServerSettings(std::nullopt);
    }

    std::string Last() const { return messages_.Last(); }
    std::vector<std::string> Texts() const { return messages_.Texts(); }

    rendo::testkit::TScriptedMessages messages_;
    std::unique_ptr<TRendoForm> form_;

private:
    static std::filesystem::path Executable() { return std::filesystem::path(RENDO_BINARY_DIR) / "bin" / "rendo"; }
    void WriteServerSettings(const std::optional<TServer>& server) {
        platform::TIniFile ini(db::SystemDef().ServerIniFile);
        ini.WriteString("LOCAL", "SYSDIR", SystemFolder());
        if (server) {
            ini.WriteString("SERVER", "HOSTNAME", server->Host);
            ini.WriteString("SERVER", "SYSDIR", SystemFolder());
            ini.WriteString("SERVER", "USER", server->User);
            ini.WriteString("SERVER", "PASSWORD", server->Password);
        }
        ini.UpdateFile();
    }
};

}  // namespace rendo::ui::testing
