#include "FlowTestSupport.h"

using namespace corvane::test;

namespace
{
class ProgramUploadTest : public FlowTest
{
protected:
    ProgramUploadTest()
    {
        setServiceSession (3600000);
        manager->addActionListener (&listener);
    }

    // Runs before the base destructor resets the manager and before `listener` is destroyed, so
    // the manager still exists here and isn't left with a pointer to a dead listener.
    ~ProgramUploadTest() override { manager->removeActionListener (&listener); }

    // The test and the manager share one program object, so the returned pointer shows the owner
    // that the upload stamped on it.
    std::shared_ptr<FakeProgram> upload (const std::string& owner = {},
                                         std::optional<std::string> impersonate = std::nullopt)
    {
        auto program = std::make_shared<FakeProgram> (owner);
        manager->uploadProgramToTavrel (program, caller, false, std::move (impersonate));
        return program;
    }

    // The impersonated user sits between the metadata and the file, and the whole part is left
    // out, not sent empty, when there is none.
    std::string expectedForm (const std::string& impersonated = {}) const
    {
        return part ("product_type", "corvane") + part ("entity_type", "entity_type_0") + part ("name", "Clean")
               + part ("hidden", "false") + part ("entity_metadata", "{\r\n  \"TraceType\": \"Amp\"\r\n}")
               + (impersonated.empty() ? std::string() : part ("impersonate_user_id", impersonated))
               + part ("preset_file", "TRACE", "Clean.ph");
    }

    struct BroadcastCounter : juce::ActionListener
    {
        void actionListenerCallback (const juce::String& message) override
        {
            // The comparison adds 1 or 0, so other messages leave the count as it is.
            count += message == "Tavrel list needs update";
        }
        int count = 0;
    };

    BroadcastCounter listener;
};
} // namespace

TEST_F (ProgramUploadTest, TheFormCarriesTheFieldsInOrderAndTheOwnerIsStamped)
{
    server.reply ("/v1/presets", StandInReply (201, "{}"));
    const auto program = upload();
    ASSERT_TRUE (settle ([this] { return ! alerts().empty(); }));
    EXPECT_EQ (alertTexts(), "Success. Trace uploaded successfully.");
    // The program began without an owner, so "u1" was taken from the session.
    EXPECT_EQ (program->owner, "u1");

    const auto requests = server.requestsTo ("/v1/presets");
    ASSERT_EQ (requests.size(), 1u);
    EXPECT_EQ (requests[0].method, "POST");
    EXPECT_EQ (requests[0].body, expectedForm());
    EXPECT_EQ (requests[0].header ("authorization"), "Bearer " + TavrelClient::userCredentials.token.toStdString());
}

TEST_F (ProgramUploadTest, OtherUsersProgramsAndRefusalsSendNothing)
{
    upload ("u2");
    settle ([this] { return ! alerts().empty(); });
    EXPECT_EQ (alertTexts(), "Error. Cannot upload Trace - it was originally made by another user.");
    // The alert has to go before the next upload, or the next wait would end at once on the old
    // text.
    press ("OK");

    adapter->refusal = "Cannot upload Trace 'Clean' - incorrect amp type.";
    upload();
    settle ([this] { return ! alerts().empty(); });
    EXPECT_EQ (alertTexts(), "Error. Cannot upload Trace 'Clean' - incorrect amp type.");
    press ("OK");

    // With the refusal gone the upload gets past the validation, so the serialization alone can
    // stop it.
    adapter->refusal.clear();
    adapter->serializes = false;
    upload();
    settle ([this] { return ! alerts().empty(); });
    EXPECT_EQ (alertTexts(), "Error. Cannot upload file - error during serialization.");
    press ("OK");
    // One check covers all three refusals above: wrong owner, failed validation and failed
    // serialization.
    EXPECT_TRUE (server.requestsTo ("/v1/presets").empty());

    // A program of exactly the impersonated user passes and keeps that owner.
    adapter->serializes = true;
    server.reply ("/v1/presets", StandInReply (201, "{}"));
    const auto program = upload ("u3", std::string ("u3"));
    ASSERT_TRUE (settle ([this] { return ! alerts().empty(); }));
    EXPECT_EQ (program->owner, "u3");
    ASSERT_EQ (server.requestsTo ("/v1/presets").size(), 1u);
    EXPECT_EQ (server.requestsTo ("/v1/presets")[0].body, expectedForm ("u3"));
}

TEST_F (ProgramUploadTest, AnExistingItemMayBeOverwrittenWithTheSameForm)
{
    // Answers by method: a POST meets the conflict each time, while the PUT of an overwrite
    // succeeds.
    server.reply ("/v1/presets",
                  [] (const RecordedRequest& request)
                  {
                      if (request.method == "POST")
                          return StandInReply (400, R"({"detail": "Clean already exists for your user ann"})");
                      return StandInReply (200, "{}");
                  });
    upload();
    ASSERT_TRUE (settle ([this] { return ! alerts().empty(); }));
    EXPECT_EQ (alertTexts(), "Warning. Clean already exists for your user ann");
    press ("Cancel");
    settle ([] { return false; }, 200);
    EXPECT_EQ (server.requestsTo ("/v1/presets").size(), 1u);
    EXPECT_EQ (listener.count, 0);

    upload();
    ASSERT_TRUE (settle ([this] { return ! alerts().empty(); }));
    press ("Overwrite");
    ASSERT_TRUE (settle ([this] { return alertTexts().startsWith ("Success"); }));
    EXPECT_EQ (alertTexts(), "Success. Trace overwritten successfully.");
    const auto requests = server.requestsTo ("/v1/presets");
    ASSERT_EQ (requests.size(), 3u);
    // Index 0 is the cancelled POST, 1 the second POST and 2 its overwrite, so the last two carry
    // the same upload and must have equal bodies.
    EXPECT_EQ (requests[2].method, "PUT");
    EXPECT_EQ (requests[2].body, requests[1].body);
}

TEST_F (ProgramUploadTest, ASecondConflictIsAPlainError)
{
    // This reply doesn't look at the method, so the overwriting PUT gets the same 400 as the POST.
    server.reply ("/v1/presets", StandInReply (400, R"({"detail": "Clean already exists for your user ann"})"));
    upload();
    ASSERT_TRUE (settle ([this] { return ! alerts().empty(); }));
    press ("Overwrite");
    // The message is the same both times; the title alone tells the second answer from the first,
    // which came as a warning with an offer to overwrite.
    ASSERT_TRUE (settle ([this] { return alertTexts().startsWith ("Error"); }));
    EXPECT_EQ (alertTexts(), "Error. Clean already exists for your user ann");
}

TEST_F (ProgramUploadTest, OneBroadcastPerSuccessAndNothingForAClosedCaller)
{
    server.reply ("/v1/presets", StandInReply (201, "{}"));
    upload();
    ASSERT_TRUE (settle ([this] { return ! alerts().empty(); }));
    EXPECT_EQ (listener.count, 1);

    // Dismissed so that the empty alert text at the end speaks for the second upload alone.
    press ("OK");
    // The answer waits until the caller has gone.
    AnswerGate gate;
    gate.close();
    server.reply ("/v1/presets",
                  [passage = gate.passage()] (const RecordedRequest&)
                  {
                      passage.pass();
                      return StandInReply (201, "{}");
                  });
    auto closing = std::make_unique<juce::Component>();
    host.addAndMakeVisible (*closing);
    manager->uploadProgramToTavrel (std::make_shared<FakeProgram>(), *closing, false, std::nullopt);
    closing.reset();
    gate.open();
    // A count of 2 shows just that the second request has arrived; the wait after it covers the
    // answer.
    ASSERT_TRUE (settle ([this] { return server.requestsTo ("/v1/presets").size() == 2; }));
    // The upload has ended (its answer handled) before anything is checked.
    ASSERT_TRUE (manager->autoLoginManager->waitForJobs (30000));
    // Lets messages posted by the finished job be delivered, so an unwanted alert or broadcast
    // would show up in the checks.
    settle ([] { return false; }, 500);
    EXPECT_EQ (alertTexts(), "");
    // Still 1 from the first upload: the second succeeded too, but with its caller gone it
    // broadcasts nothing.
    EXPECT_EQ (listener.count, 1);
}

// A raw quote would end the quoted file name in the part's header early, and a line break would
// end the header line. The percent sign isn't escaped itself, so "Crunch 50%.ph" comes back
// unchanged.
TEST (UploadFormNames, QuotesAndLineBreaksAreEncodedInFileNamesOnly)
{
    EXPECT_EQ (TavrelClient::formFileName ("Clean \"A\"\r\n.ph"), "Clean %22A%22%0D%0A.ph");
    EXPECT_EQ (TavrelClient::formFileName ("Crunch 50%.ph"), "Crunch 50%.ph");
}

TEST_F (ProgramUploadTest, AWarningIsAskedBeforeAnythingIsSent)
{
    server.reply ("/v1/presets", StandInReply (201, "{}"));
    // "No" comes first, so the single request counted at the end must belong to the "Yes" round.
    for (const char* answer : { "No", "Yes" })
    {
        manager->uploadProgramToTavrel (std::make_shared<FakeProgram> ("", "Heavy file"), caller, false, std::nullopt);
        ASSERT_TRUE (settle ([this] { return ! alerts().empty(); }));
        EXPECT_EQ (alertTexts(), "Warning. Heavy file");
        press (answer);
    }
    ASSERT_TRUE (settle ([this] { return ! alerts().empty(); }));
    EXPECT_EQ (alertTexts(), "Success. Trace uploaded successfully.");
    EXPECT_EQ (server.requestsTo ("/v1/presets").size(), 1u);
}
