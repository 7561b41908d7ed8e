#include "FlowTestSupport.h"

using namespace corvane::test;

namespace
{
// Parsed back into a var by presetsText, so its line breaks don't affect the expected text; the
// key and value must match what FlowAdapter::createEntityMetadata returns.
const std::string noticeBody = "{\r\n  \"TraceType\": \"Amp\"\r\n}";

class FolderUploadTest : public FlowTest
{
protected:
    FolderUploadTest()
    {
        // One hour in milliseconds, well above the manager's session margin, so an upload starts
        // without a sign-in request.
        setServiceSession (3600000);
        server.reply ("/v1/presets/folders_one_shot", StandInReply (201, "{}"));
    }

    // Copies each FakeProgram into a shared object of its own, so the manager can hold on to them
    // after the test's list has gone.
    std::vector<TavrelManager::ProgramPointer> programs (std::vector<FakeProgram> list)
    {
        std::vector<TavrelManager::ProgramPointer> made;
        for (auto& program : list)
            made.push_back (std::make_shared<FakeProgram> (program));
        return made;
    }

    void uploadFolder (std::vector<TavrelManager::ProgramPointer> list, bool hidden = false,
                       std::optional<std::string> impersonate = std::nullopt)
    {
        manager->uploadFolderToTavrel ("Live Set", std::move (list), caller, hidden, std::move (impersonate));
    }

    // Waits for the form, fills it and presses the button.
    void submitForm (const juce::String& name, const juce::String& description, const juce::String& button = "Upload")
    {
        // A failed ASSERT leaves only this helper; the calling test still goes on to its next
        // line.
        ASSERT_TRUE (settle ([this] { return formShowing(); }));
        manager->folderUploadWindow->getTextEditor ("BankName")->setText (name);
        manager->folderDescriptionEditor->setText (description);
        press (button);
    }

    // Asks for the modal state as well as the pointer, since the window is kept but hidden while
    // an alert about its input is up.
    bool formShowing() const
    {
        return manager->folderUploadWindow != nullptr && manager->folderUploadWindow->isCurrentlyModal();
    }

    // Returns the body of the first upload request. If none comes before the timeout, the marker
    // text makes the comparison fail readably instead of indexing an empty list.
    std::string sentBody()
    {
        settle ([this] { return ! server.requestsTo ("/v1/presets/folders_one_shot").empty(); });
        const auto requests = server.requestsTo ("/v1/presets/folders_one_shot");
        return requests.empty() ? std::string ("<nothing sent>") : requests[0].body;
    }

    // The result is compared as text, so the setProperty calls must keep the order of the keys in
    // the request. For a count of 3 the file parameter names run from fpn_0 to fpn_2.
    static std::string presetsText (int count)
    {
        juce::Array<juce::var> entries;
        for (int i = 0; i < count; ++i)
        {
            auto* entry = new juce::DynamicObject();
            entry->setProperty ("name", "Clean");
            entry->setProperty ("entity_type", "entity_type_0");
            entry->setProperty ("entity_metadata", juce::JSON::parse (juce::String (noticeBody)));
            entry->setProperty ("file_parameter_name", "fpn_" + juce::String (i));
            // The var takes a reference to the object, so the raw pointer needs no delete.
            entries.add (juce::var (entry));
        }
        return juce::JSON::toString (juce::var (entries)).toStdString();
    }
};
} // namespace

TEST_F (FolderUploadTest, TextFieldsComeFirstWithThePresetsLastThenOneFilePartPerProgram)
{
    uploadFolder (programs ({ FakeProgram(), FakeProgram ("u1"), FakeProgram() }), true, std::string ("u1"));
    submitForm ("Live Set", "warm and tight");
    std::string expected = part ("product_type", "corvane") + part ("name", "Live Set") + part ("hidden", "true")
                           + part ("entity_metadata", "{\r\n  \"Notes\": \"warm and tight\"\r\n}")
                           + part ("impersonate_user_id", "u1") + part ("presets", presetsText (3));
    // The index ties a file part to its entry in the presets list: the third program is fpn_2 in
    // both.
    for (int i = 0; i < 3; ++i)
        expected += part ("fpn_" + std::to_string (i), "TRACE", "Clean.ph");
    EXPECT_EQ (sentBody(), expected);
    ASSERT_TRUE (settle ([this] { return ! alerts().empty(); }));
    EXPECT_EQ (alertTexts(), "Success. Folder uploaded successfully.");
    EXPECT_EQ (manager->folderUploadWindow, nullptr);
}

TEST_F (FolderUploadTest, AnEmptyFolderSendsAnEmptyListAndNoFilePart)
{
    uploadFolder ({});
    submitForm ("Empty", "nothing yet");
    // Without a file part the fields go URL-encoded instead of as a multipart form.
    EXPECT_EQ (sentBody(), "product_type=corvane&name=Empty&hidden=false&entity_metadata="
                           "%7B%0D%0A%20%20%22Notes%22%3A%20%22nothing%20yet%22%0D%0A%7D&presets=%5B%5D");
}

// The session's user is "u1", so the middle program alone belongs to someone else, and that is
// enough to refuse the whole folder.
TEST_F (FolderUploadTest, AForeignProgramStopsTheFlowBeforeTheForm)
{
    uploadFolder (programs ({ FakeProgram(), FakeProgram ("u2"), FakeProgram() }));
    ASSERT_TRUE (settle ([this] { return ! alerts().empty(); }));
    EXPECT_EQ (alertTexts(), "Error. Cannot upload Trace - it was originally made by another user.");
    EXPECT_EQ (manager->folderUploadWindow, nullptr);
    EXPECT_TRUE (server.requestsTo ("/v1/presets/folders_one_shot").empty());
}

TEST_F (FolderUploadTest, WarningsAreAskedFromTheLastProgramToTheFirst)
{
    uploadFolder (programs ({ FakeProgram ("", "first"), FakeProgram(), FakeProgram ("", "third") }));
    ASSERT_TRUE (settle ([this] { return ! alerts().empty(); }));
    EXPECT_EQ (alertTexts(), "Warning. third");
    press ("Yes");
    ASSERT_TRUE (settle ([this] { return alertTexts() == "Warning. first"; }));
    press ("No");
    // An absence can't be waited for, so the loop runs for a fixed time in which an unwanted form
    // could appear.
    settle ([] { return false; }, 200);
    EXPECT_EQ (manager->folderUploadWindow, nullptr);
    EXPECT_EQ (alertTexts(), "");
}

TEST_F (FolderUploadTest, AMissingNameOrDescriptionShowsItsErrorThenTheFormAgain)
{
    uploadFolder (programs ({ FakeProgram() }));
    submitForm ("", "bright");
    ASSERT_TRUE (settle ([this] { return alertTexts() == "Error. Please enter folder name"; }));
    EXPECT_FALSE (manager->folderUploadWindow->isVisible());
    press ("OK");
    ASSERT_TRUE (settle ([this] { return formShowing(); }));
    EXPECT_EQ (manager->folderDescriptionEditor->getText(), "bright");

    // Two spaces pass as a name, unlike the empty text above, so this input gets as far as the
    // description check.
    submitForm ("  ", "");
    ASSERT_TRUE (settle ([this] { return alertTexts() == "Error. Please enter folder description"; }));
    press ("OK");
    ASSERT_TRUE (settle ([this] { return formShowing(); }));
    EXPECT_EQ (manager->folderUploadWindow->getTextEditorContents ("BankName"), "  ");

    submitForm ("  ", "bright");
    EXPECT_NE (sentBody().find (part ("name", "  ")), std::string::npos);

    // Cancel closes the form and sends nothing.
    uploadFolder (programs ({ FakeProgram() }));
    submitForm ("Other", "x", "Cancel");
    settle ([] { return false; }, 200);
    EXPECT_EQ (manager->folderUploadWindow, nullptr);
    // The one request is the upload before; one from the cancelled form would make it 2.
    EXPECT_EQ (server.requestsTo ("/v1/presets/folders_one_shot").size(), 1u);
}
