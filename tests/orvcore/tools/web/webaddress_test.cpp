#include "orvcore/tools/web/webaddress.h"

#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <netinet/in.h>
#include <sys/stat.h>

#include "orvcore/tools/web/webparameters.h"
#include "tests/support/testcore.h"

namespace {

using testing::HasSubstr;

TEST(WebAddress, TakesApartWhatALinkMayLeadToAndRefusesTheRest) {
    const WebAddress address = ParseWebAddress("HTTPS://Example.ORG:8443/a%20b/c.jpg?x=1&y=2#top", "It");
    EXPECT_EQ(address.scheme, "https");
    EXPECT_EQ(address.host, "example.org");
    EXPECT_EQ(address.path, "/a%20b/c.jpg");
    EXPECT_THAT(address.text, AllOf(HasSubstr("8443"), HasSubstr("?x=1&y=2"), Not(HasSubstr("#"))));
    EXPECT_EQ(ParseWebAddress("http://[::1]:80/", "It").host, "::1");
    EXPECT_EQ(ParseWebAddress("https://a.org/x", "It").origin,
              ParseWebAddress("https://A.org:443", "It").origin);
    EXPECT_NE(ParseWebAddress("https://a.org/x", "It").origin,
              ParseWebAddress("https://a.org:444", "It").origin);
    EXPECT_EQ(ParseWebAddress("https://example.org", "It").path, "/");
    EXPECT_TRUE(IsWebAddress("https://example.org/\xC3\xA9t\xC3\xA9.jpg"));

    const std::string refused[] = {
        "",
        "example.org/a.jpg",
        "file:///etc/passwd",
        "javascript:alert(1)",
        "data:image/png;base64,AAAA",
        "ftp://example.org/a.jpg",
        "gopher://example.org/",
        "https:///a.jpg",
        "https:/a.org/b.jpg",
        "https://",
        "https://user:secret@example.org/",
        "https://user@example.org/",
        "https://example.org/a b",
        "https://example.org/\r\nX-Evil: 1",
        std::string("https://example.org/\0a", 22),
        "https://example.org\\@evil.example/",
        "https://example.org:99999/",
        "https://example.org/" + std::string(9000, 'a'),
    };
    for (const std::string& text : refused) EXPECT_FALSE(IsWebAddress(text)) << text.substr(0, 60);
    try {
        ParseWebAddress("https://user:secret@example.org/?key=secret", "The Flickr address");
        FAIL();
    } catch (const ZorException& exception) {
        EXPECT_THAT(exception.GetMessage(), AllOf(HasSubstr("The Flickr address"), Not(HasSubstr("secret"))));
    }
}

TEST(WebAddress, LoopbackByName) {
    const std::pair<const char*, bool> cases[] = {
        {"http://localhost:8080/", true},      {"http://127.0.0.1/", true},
        {"http://127.9.9.9/", true},           {"http://[::1]/", true},
        {"http://2130706433/", true},  // a number stands for its address
        {"http://localhost.evil.org/", false}, {"http://127.0.0.1.evil.org/", false},
        {"http://10.0.0.1/", false},           {"http://[::2]/", false},
    };
    for (const auto& [text, isLoopback] : cases)
        EXPECT_EQ(ParseWebAddress(text, "It").IsLoopback(), isLoopback) << text;
}

TEST(WebAddress, NamesOfHosts) {
    const std::string longest(63, 'a');
    const std::pair<std::string, bool> rows[] = {
        {"example.org", true},
        {"a.b", true},
        {"A-1.Z9", true},
        {"", false},
        {"example", false},
        {"-a.b", false},
        {"a-.b", false},
        {"a.-b", false},
        {"a.b-", false},
        {"a..b", false},
        {".a", false},
        {"a.", false},
        {"a_b.c", false},
        {"a b.c", false},
        {"a/b.c", false},
        {"a:1.c", false},
        {"[.c", false},
        {"`.c", false},
        {"{.c", false},
        {"@.c", false},
        {longest + ".b", true},
        {longest + "a.b", false},
        {longest + "." + longest + "." + longest + "." + longest.substr(2), true},
        {longest + "." + longest + "." + longest + "." + longest.substr(1), false}};
    for (const auto& [name, isHost] : rows) EXPECT_EQ(IsHostName(name), isHost) << name;
}

TEST(WebAddress, QueriesAreEncoded) {
    EXPECT_EQ(AddWebQuery("https://a.org/s", {{"q", "a b&c=\"d\"\r\n"}, {"n", "1"}}),
              "https://a.org/s?q=a%20b%26c%3D%22d%22%0D%0A&n=1");
    EXPECT_EQ(AddWebQuery("https://a.org/s?x=1#f", {{"q", "\xC3\xA9"}}), "https://a.org/s?x=1&q=%C3%A9#f");
    EXPECT_EQ(AddWebQuery("https://a.org/s?", {{"q", "1"}}), "https://a.org/s?q=1");
    EXPECT_EQ(AddWebQuery("https://a.org/s", {}), "https://a.org/s");
    EXPECT_EQ(PercentDecode("a%20b%2Fc%zz%4"), "a b/c%zz%4");
    for (const char* host : {"example.org", "a-b.c.example", "1.example"})
        EXPECT_TRUE(IsHostName(host)) << host;
    for (const char* host : {"", "example", "https://example.org", "example.org/x", "a b.org", "-a.org",
                             "a..org", "a.org:80", "a.org OR site:b.org", "\xC3\xA9.org"})
        EXPECT_FALSE(IsHostName(host)) << host;
}

TEST(WebAddress, KnowsThePublicNetwork) {
    const struct {
        const char* text;
        bool isPublic;
    } cases[] = {
        {"8.8.8.8", true},
        {"193.0.6.139", true},
        {"172.32.0.1", true},
        {"100.128.0.1", true},
        {"169.253.1.1", true},
        {"223.255.255.254", true},
        {"127.0.0.1", false},
        {"10.1.2.3", false},
        {"172.16.0.1", false},
        {"172.31.255.255", false},
        {"192.168.1.1", false},
        {"169.254.169.254", false},
        {"100.64.0.1", false},
        {"0.0.0.0", false},
        {"224.0.0.1", false},
        {"255.255.255.255", false},
        {"198.19.0.1", false},
        {"203.0.113.7", false},
        {"2001:4860:4860::8888", true},
        {"2a00:1450::1", true},
        {"::ffff:8.8.8.8", true},
        {"::1", false},
        {"::", false},
        {"::ffff:127.0.0.1", false},
        {"::ffff:192.168.0.1", false},
        {"fe80::1", false},
        {"fc00::1", false},
        {"fd12::1", false},
        {"ff02::1", false},
        {"2001:db8::1", false},
        {"2001::1", false},
        {"2002:0a00:0001::1", false},
        {"64:ff9b::7f00:1", false},
        {"64:ff9b::808:808", true},
        {"2002:0808:0808::1", true},
    };
    for (const auto& each : cases) {
        sockaddr_storage storage{};
        auto& address4 = reinterpret_cast<sockaddr_in&>(storage);
        auto& address6 = reinterpret_cast<sockaddr_in6&>(storage);
        if (inet_pton(AF_INET, each.text, &address4.sin_addr) == 1) {
            storage.ss_family = AF_INET;
        } else {
            ASSERT_EQ(inet_pton(AF_INET6, each.text, &address6.sin6_addr), 1) << each.text;
            storage.ss_family = AF_INET6;
        }
        EXPECT_EQ(IsPublicAddress(reinterpret_cast<sockaddr&>(storage)), each.isPublic) << each.text;
        const bool isLoopback =
            std::set<std::string>{"127.0.0.1", "::1", "::ffff:127.0.0.1"}.contains(each.text);
        EXPECT_EQ(IsLoopbackAddress(reinterpret_cast<sockaddr&>(storage)), isLoopback) << each.text;
    }
    sockaddr_storage other{};
    other.ss_family = AF_UNIX;
    EXPECT_FALSE(IsPublicAddress(reinterpret_cast<sockaddr&>(other)));
}

class WebTransfers : public CoreTest {
  protected:
    void Set(const std::string& name, const std::string& value) {
        VecVecParameter options = core->GetProgramOptions();
        for (VecParameter& group : options)
            if (Parameter* option = group.Find(name)) {
                ASSERT_TRUE(option->SetValue(value));
            }
        core->SetProgramOptions(options);
        ASSERT_TRUE(sink.PumpUntilIdle());
    }
    VecParameter Search(bool tinEye, bool google, bool allow) {
        return {Parameter::Bool(kWebParameterTinEye, "", tinEye),
                Parameter::Bool(kWebParameterGoogle, "", google),
                Parameter::Bool(kWebParameterAllow, "", allow)};
    }
};

TEST_F(WebTransfers, TellWhatGoesWhereBeforeItGoes) {
    auto transfers = core->GetWebTransfers(OrvActionSearchFlickr, {});
    ASSERT_EQ(transfers.size(), 1u);
    EXPECT_EQ(transfers[0].service, "Flickr");
    EXPECT_EQ(transfers[0].host, "api.flickr.com");
    EXPECT_FALSE(transfers[0].sendsImage);
    EXPECT_THAT(transfers[0].what, HasSubstr("key"));

    EXPECT_EQ(core->GetWebTransfers(OrvActionCameraForensics, {})[0].host, "");
    Set("cameraForensicsAddress", " https://search.example/v1?key=1 ");
    EXPECT_EQ(core->GetWebTransfers(OrvActionCameraForensics, {})[0].host, "search.example");

    transfers = core->GetWebTransfers(OrvActionWebSearch, Search(true, true, true));
    ASSERT_EQ(transfers.size(), 2u);
    EXPECT_EQ(transfers[0].host, "tineye.com");
    EXPECT_EQ(transfers[1].host, "lens.google.com");
    EXPECT_TRUE(transfers[0].sendsImage && transfers[1].sendsImage);
    EXPECT_THAT(transfers[0].what, HasSubstr("metadata"));
    transfers = core->GetWebTransfers(OrvActionWebSearch, Search(false, true, false));
    ASSERT_EQ(transfers.size(), 1u);
    EXPECT_FALSE(transfers[0].sendsImage);

    transfers = core->GetWebTransfers(
        OrvActionDownload, {Parameter::Strings(kWebParameterPhotos, "",
                                               {"a", "https://one.example/a.jpg", "b", "http://two.example/b",
                                                "c", "https://one.example/c.jpg", "d"})});
    ASSERT_EQ(transfers.size(), 2u);
    EXPECT_EQ(transfers[0].host + ": " + transfers[0].what, "one.example: the addresses of 2 files");
    EXPECT_EQ(transfers[1].host + ": " + transfers[1].what, "two.example: the address of 1 file");

    transfers = core->GetWebTransfers(OrvActionShowLocation, {});
    ASSERT_EQ(transfers.size(), 1u);
    EXPECT_EQ(transfers[0].host, "www.openstreetmap.org");
    EXPECT_TRUE(core->GetWebTransfers(OrvActionBatchAnalysis, {}).empty());
    EXPECT_TRUE(core->GetWebTransfers(OrvActionWebSearch, {}).empty());
    EXPECT_TRUE(
        core->GetWebTransfers(OrvActionDownload, {Parameter::Int(kWebParameterPhotos, "", 1, 0, 9)}).empty());
}

TEST_F(WebTransfers, KeysAreKeptWhereOnlyTheUserCanRead) {
    Set("flickrKey", "a-key");
    const std::string path = folder / "documents/settings/options.json";
    struct stat facts {};
    ASSERT_EQ(stat(path.c_str(), &facts), 0);
    EXPECT_EQ(facts.st_mode & 0777, 0600u);
    EXPECT_THAT(ReadFile(path), HasSubstr("a-key"));
    OrvOptions options;
    EXPECT_TRUE(options.Load().empty());
    EXPECT_EQ(OrvOptions::GroupTitles().size(), options.Get().size());
    EXPECT_EQ(options.GetWebServices().flickrKey, "a-key");
    EXPECT_EQ(options.GetWebServices().flickrAddress, "https://api.flickr.com/services/rest/");
    EXPECT_FALSE(options.GetWebServices().allowsLocalDownloads);
}

TEST(WebParameters, SayWhichFieldIsMissing) {
    const auto textError = [](const std::string& text) -> std::string {
        try {
            ReadWebText({Parameter::String(kWebParameterMake, "", text)}, kWebParameterMake);
        } catch (const ZorException& exception) {
            EXPECT_EQ(exception.GetKind(), ZorException::Kind::Argument);
            return exception.GetMessage();
        }
        return "";
    };
    EXPECT_EQ(textError(" Canon "), "");
    for (const std::string& text : {std::string("[write here make]"), std::string("  "),
                                    std::string("a\r\nb"), std::string("\xFF"), std::string(300, 'x')})
        EXPECT_THAT(textError(text), HasSubstr("\"Camera Make\"")) << text;
    EXPECT_THROW(ReadWebText({}, kWebParameterMake), ZorException);
    EXPECT_THROW(ReadWebText({Parameter::Bool(kWebParameterMake, "", true)}, kWebParameterMake),
                 ZorException);

    const auto size = [](const std::string& entry) {
        return ReadWebSize({Parameter::Choice(kWebParameterSize, "", 0, {entry})});
    };
    EXPECT_TRUE(size("Any Size").IsAny());
    EXPECT_TRUE(size("4000 x 3000").Fits(3000, 4000));
    EXPECT_FALSE(size("4000 x 3000").Fits(4000, 3001));
    for (const char* entry : {"4000 x", "0 x 0", "-1 x 2", "4000 x 3000 or so", "99999999 x 1"})
        EXPECT_THROW(size(entry), ZorException) << entry;
}

}  // namespace
