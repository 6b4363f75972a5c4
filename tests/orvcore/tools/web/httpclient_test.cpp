#include "orvcore/tools/web/httpclient.h"

#include <dlfcn.h>
#include <gmock/gmock.h>
#include <netdb.h>

#include <chrono>
#include <cstring>
#include <future>
#include <thread>

#include "tests/support/loopbackserver.h"
#include "tests/support/testcore.h"

// Names that take long to resolve, or lead to this machine although they look like others.
extern "C" int getaddrinfo(const char* name, const char* service, const addrinfo* hints, addrinfo** result) {
    using Function = int (*)(const char*, const char*, const addrinfo*, addrinfo**);
    static const auto s_real = reinterpret_cast<Function>(dlsym(RTLD_NEXT, "getaddrinfo"));
    if (name != nullptr && std::strcmp(name, "slow.orvane.test") == 0) {
        std::this_thread::sleep_for(std::chrono::seconds(2));
        return EAI_AGAIN;
    }
    if (name != nullptr && std::strcmp(name, "absent.orvane.test") == 0) return EAI_NONAME;
    const bool isRebound = name != nullptr && std::strcmp(name, "rebound.orvane.test") == 0;
    return s_real(isRebound ? "127.0.0.1" : name, service, hints, result);
}

namespace {

using testing::AllOf;
using testing::HasSubstr;
using testing::Not;
using Clock = std::chrono::steady_clock;

struct Failure {
    ZorException::Kind kind = ZorException::Kind::Internal;
    std::string message = "nothing was thrown";
};

Failure FailureOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const ZorException& exception) {
        return {exception.GetKind(), exception.GetMessage()};
    }
    return {};
}

HttpRequest To(const std::string& address) {
    HttpRequest request;
    request.address = address;
    return request;
}

HttpResponse Send(const HttpRequest& request, WebReach reach = WebReach::Services) {
    HttpClient client{OrvJob(), reach};
    return client.Send(request);
}

std::string MessageOf(const HttpRequest& request, WebReach reach = WebReach::Services) {
    const Failure failure = FailureOf([&] { Send(request, reach); });
    EXPECT_NE(failure.kind, ZorException::Kind::Internal) << failure.message;
    return failure.message;
}

TEST(HttpClient, SendsAndReceives) {
    LoopbackServer server([](const LoopbackRequest& request) {
        LoopbackAnswer answer;
        answer.body = request.method + " " + request.query.at("q");
        return answer;
    });
    HttpClient client{OrvJob(), WebReach::Services};
    HttpRequest request = To(server.Address("/search?a=1"));
    request.query = {{"q", "b c&d\r\n"}};
    request.headers = {{"Authorization", "Bearer secret"}};
    const HttpResponse response = client.Send(request);
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body, "GET b c&d\r\n");
    EXPECT_EQ(response.contentType, "application/json");
    EXPECT_EQ(response.host, "127.0.0.1");
    const auto seen = server.Requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].path, "/search");
    EXPECT_EQ(seen[0].query.at("a"), "1");
    EXPECT_EQ(seen[0].headers.at("authorization"), "Bearer secret");
    EXPECT_EQ(seen[0].headers.count("cookie"), 0u);

    request.json = "{\"x\":1}";
    EXPECT_EQ(client.Send(request).body, "POST b c&d\r\n");
    EXPECT_EQ(server.Requests()[1].body, "{\"x\":1}");
    EXPECT_EQ(server.Requests()[1].headers.at("content-type"), "application/json");
    EXPECT_EQ(server.Connections(), 1) << "the connection is used again";

    request.headers = {{"X-Key", "a\r\nX-Evil: 1"}};
    const Failure failure = FailureOf([&] { client.Send(request); });
    EXPECT_EQ(failure.kind, ZorException::Kind::Argument);
    EXPECT_EQ(server.Requests().size(), 2u);
}

TEST(HttpClient, UploadsBytesAsTheyAre) {
    LoopbackServer server([](const LoopbackRequest&) { return LoopbackAnswer{}; });
    Bytes bytes(300000);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 31 >> 2);
    HttpRequest request = To(server.Address());
    request.uploads = {{"image", "a\"b.jpg", "image/jpeg", bytes}};
    Send(request);
    const LoopbackRequest seen = server.Requests().at(0);
    EXPECT_THAT(seen.headers.at("content-type"), HasSubstr("multipart/form-data; boundary="));
    EXPECT_THAT(seen.body, AllOf(HasSubstr("name=\"image\""), HasSubstr("Content-Type: image/jpeg")));
    EXPECT_THAT(seen.body, HasSubstr("\r\n\r\n" + std::string(bytes.begin(), bytes.end()) + "\r\n--"));
}

TEST(HttpClient, TellsWhyASiteCannotBeReached) {
    int freedPort = 0;
    {
        freedPort = LoopbackServer([](const LoopbackRequest&) { return LoopbackAnswer{}; }).Port();
    }
    HttpRequest request = To("http://127.0.0.1:" + ToString(freedPort) + "/");
    request.query = {{"api_key", "secret-key"}};
    EXPECT_EQ(
        MessageOf(request),
        "The site 127.0.0.1 could not be reached: no connection was made. Check the network connection.");
    request.address = "https://absent.orvane.test/";
    EXPECT_EQ(
        MessageOf(request),
        "The site absent.orvane.test could not be reached: its name could not be resolved. Check the network "
        "connection.");

    const SilentPort silent;
    request.address = silent.Address();
    request.limits.connectMs = 200;
    const auto start = Clock::now();
    EXPECT_THAT(MessageOf(request),
                AllOf(HasSubstr("no connection within 200 milliseconds"), Not(HasSubstr("key"))));
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
}

TEST(HttpClient, GivesUpOnWhatNeverEnds) {
    LoopbackServer server([](const LoopbackRequest& request) {
        LoopbackAnswer answer;
        answer.body = std::string(1000, 'x');
        if (request.path == "/late") answer.delayMs = 60000;
        if (request.path == "/stalls") {
            answer.promised = 2000;
            answer.stalls = true;
        }
        if (request.path == "/trickles") answer.trickleMs = 20;
        if (request.path == "/cut") answer.promised = 2000;
        return answer;
    });
    const struct {
        const char* path;
        const char* message;
    } cases[] = {
        {"/late", "sent nothing for 300 milliseconds"},
        {"/stalls", "sent nothing for 300 milliseconds"},
        {"/trickles", "was not done within 1 seconds"},
        {"/cut", "was cut before the answer was complete"},
    };
    for (const auto& each : cases) {
        HttpRequest request = To(server.Address(each.path));
        request.query = {{"key", "secret-key"}};
        request.limits.connectMs = 200;
        request.limits.stallMs = 300;
        request.limits.totalMs = 1000;
        const auto start = Clock::now();
        EXPECT_THAT(MessageOf(request),
                    AllOf(HasSubstr(each.message), HasSubstr("127.0.0.1"), Not(HasSubstr("secret"))))
            << each.path;
        EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(1800)) << each.path;
    }
}

TEST(HttpClient, RefusesAnswersThatAreTooLarge) {
    LoopbackServer server([](const LoopbackRequest& request) {
        LoopbackAnswer answer;
        if (request.path == "/exact") answer.body = std::string(1000, 'x');
        if (request.path == "/over") answer.body = std::string(1001, 'x');
        if (request.path == "/claims") answer.promised = std::size_t{1} << 40;
        if (request.path == "/endless") answer.endlessBytes = std::uint64_t{1} << 40;
        if (request.path == "/headers")
            for (int i = 0; i < 40; ++i)
                answer.headers.emplace_back("X-" + ToString(i), std::string(9000, 'h'));
        return answer;
    });
    HttpRequest request = To(server.Address("/exact"));
    request.limits.maximumBytes = 1000;
    EXPECT_EQ(Send(request).body.size(), 1000u);
    for (const char* path : {"/over", "/claims", "/endless", "/headers"}) {
        request.address = server.Address(path);
        request.limits.stallMs = 500;
        EXPECT_THAT(MessageOf(request), HasSubstr("larger than 1,000 bytes")) << path;
    }
}

TEST(HttpClient, FollowsRedirectsOnlyWhereTheyMayLead) {
    LoopbackServer other([](const LoopbackRequest& request) {
        LoopbackAnswer answer;
        answer.body = "other " + request.path;
        return answer;
    });
    LoopbackServer server([&other](const LoopbackRequest& request) {
        LoopbackAnswer answer;
        answer.status = 302;
        std::string to = request.query.at("to");
        if (to == "other") to = other.Address("/there");
        answer.headers.emplace_back("Location", to);
        return answer;
    });
    const auto to = [&server](const std::string& location) {
        HttpRequest request = To(server.Address("/"));
        request.query = {{"to", location}};
        request.headers = {{"Authorization", "Bearer secret"}};
        return request;
    };
    EXPECT_EQ(Send(to("other")).body, "other /there");
    EXPECT_EQ(other.Requests().at(0).headers.count("authorization"), 0u)
        << "keys stay with the site they are for";
    HttpRequest kept = to("other");
    kept.followsRedirects = false;
    EXPECT_EQ(Send(kept).location, other.Address("/there"));
    EXPECT_EQ(other.Requests().size(), 1u);

    EXPECT_THAT(MessageOf(to("http://example.org/")), HasSubstr("not encrypted"));
    for (const char* location :
         {"file:///etc/passwd", "gopher://127.0.0.1/", "https://user:secret@example.org/"})
        EXPECT_THAT(MessageOf(to(location)), AllOf(HasSubstr("redirects to"), Not(HasSubstr("secret"))))
            << location;
    LoopbackServer circle([](const LoopbackRequest&) {
        LoopbackAnswer answer;
        answer.status = 301;
        answer.headers.emplace_back("Location", "/again");
        return answer;
    });
    EXPECT_THAT(MessageOf(To(circle.Address())), HasSubstr("redirects again and again"));
    EXPECT_EQ(circle.Requests().size(), 6u);
}

TEST(HttpClient, RefusesWhatIsNotEncryptedOrNotTrusted) {
    EXPECT_THAT(MessageOf(To("http://example.org/")), HasSubstr("must begin with https:"));
    EXPECT_THAT(MessageOf(To("ftp://127.0.0.1/")), HasSubstr("neither with https: nor with http:"));

    LoopbackServer server([](const LoopbackRequest&) { return LoopbackAnswer{}; },
                          LoopbackServer::Kind::SelfSigned);
    for (const WebReach reach : {WebReach::Services, WebReach::Anywhere}) {
        const std::string message = MessageOf(To(server.Address()), reach);
        EXPECT_THAT(message, AllOf(HasSubstr("certificate of the site localhost is not trusted"),
                                   HasSubstr("self-signed"), HasSubstr("Nothing was sent")));
    }
    EXPECT_EQ(server.Connections(), 2);
    EXPECT_TRUE(server.Requests().empty());
}

TEST(HttpClient, PublicReachEndsAtTheLocalNetworkWhateverNamesSay) {
    LoopbackServer server([](const LoopbackRequest&) { return LoopbackAnswer{}; });
    const std::string port = ToString(server.Port());
    for (const std::string host :
         {"127.0.0.1", "localhost", "2130706433", "rebound.orvane.test", "[::ffff:127.0.0.1]"})
        EXPECT_THAT(MessageOf(To("http://" + host + ":" + port + "/"), WebReach::PublicNetwork),
                    HasSubstr("lies on this machine or in the local network ("))
            << host;
    for (const std::string host : {"10.0.0.1", "169.254.169.254", "192.168.1.1", "[fe80::1]", "[fd00::1]"})
        EXPECT_THAT(MessageOf(To("http://" + host + "/"), WebReach::PublicNetwork),
                    HasSubstr("local network"))
            << host;
    EXPECT_EQ(server.Connections(), 0);
    EXPECT_EQ(Send(To("http://rebound.orvane.test:" + port + "/"), WebReach::Anywhere).status, 200);
}

TEST(HttpClient, AbortActsAtOnceWhereverItWaits) {
    LoopbackServer server([](const LoopbackRequest& request) {
        LoopbackAnswer answer;
        if (request.path == "/late") answer.delayMs = 60000;
        answer.endlessBytes = std::uint64_t{1} << 40;
        return answer;
    });
    const SilentPort silent;
    for (const std::string& address : {std::string("https://slow.orvane.test/"), silent.Address(),
                                       server.Address("/late"), server.Address("/endless")}) {
        std::stop_source source;
        Clock::time_point aborted;
        std::thread aborter([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            aborted = Clock::now();
            source.request_stop();
        });
        const Failure failure = FailureOf([&] {
            HttpClient client{OrvJob(source.get_token()), WebReach::Services};
            HttpRequest request = To(address);
            request.limits.maximumBytes = std::uint64_t{1} << 50;
            client.Send(request, [](std::span<const std::uint8_t>) {});
        });
        const auto ended = Clock::now();
        aborter.join();
        EXPECT_EQ(failure.kind, ZorException::Kind::Aborted) << address << failure.message;
        // Far from the shortest of the waits, two seconds, and from what a busy machine takes.
        EXPECT_LT(ended - aborted, std::chrono::seconds(1)) << address;
    }
}

TEST(HttpClient, SinkGetsSuccessAlone) {
    LoopbackServer server([](const LoopbackRequest& request) {
        LoopbackAnswer answer;
        answer.status = request.path == "/good" ? 200 : 404;
        answer.body = "body";
        return answer;
    });
    HttpClient client{OrvJob(), WebReach::Services};
    std::string taken;
    const HttpSink sink = [&taken](std::span<const std::uint8_t> piece) {
        taken.append(piece.begin(), piece.end());
    };
    EXPECT_EQ(client.Send(To(server.Address("/good")), sink).body, "");
    EXPECT_EQ(taken, "body");
    const HttpResponse missing = client.Send(To(server.Address("/bad")), sink);
    EXPECT_EQ(taken, "body");
    EXPECT_THAT(FailureOf([&] { CheckHttpStatus(missing); }).message,
                HasSubstr("127.0.0.1 answered with 404 (not found)"));
    const Failure full = FailureOf([&] {
        client.Send(To(server.Address("/good")),
                    [](std::span<const std::uint8_t>) { ZOR_THROW(File, "The disk is full."); });
    });
    EXPECT_EQ(full.kind, ZorException::Kind::File);
    EXPECT_EQ(full.message, "The disk is full.");
    EXPECT_EQ(client.Send(To(server.Address("/good"))).body, "body") << "and the client still works";
}

}  // namespace
