#include "orvcore/tools/web/camerasearch.h"

#include <gmock/gmock.h>

#include "orvcore/tables/tablemarkup.h"
#include "orvcore/tools/web/cameraforensics.h"
#include "orvcore/tools/web/webparameters.h"
#include "orvcore/tools/web/webresults.h"
#include "tests/support/loopbackserver.h"
#include "tests/support/testcore.h"

namespace {

using testing::HasSubstr;
using testing::Not;

constexpr const char* kKey = "0123456789abcdef-key";

enum Column { Title, Make, Model, Software, Taken, Width, Height, Format, Link, Page };

VecParameter SearchParameters(int wanted = 10, const std::string& size = "Any Size", int softwareIndex = 0,
                              int cameraIndex = 0) {
    return {Parameter::String(kWebParameterMake, "", "Canon"),
            Parameter::String(kWebParameterModel, "", "Canon EOS 80D"),
            Parameter::Int(kWebParameterDays, "", 3000, 0, 36500),
            Parameter::Int(kWebParameterCount, "", wanted, 1, 1000),
            Parameter::Choice(kWebParameterSize, "", 0, {size}),
            Parameter::Choice(kWebParameterNoSoftware, "", softwareIndex, {"Yes", "No"}),
            Parameter::Choice(kWebParameterSameCamera, "", cameraIndex, {"Yes", "No"})};
}

OrvWebServices ServicesAt(const LoopbackServer& server) {
    OrvWebServices services;
    services.flickrAddress = server.Address("/services/rest/");
    services.flickrKey = kKey;
    services.googleAddress = server.Address("/customsearch/v1");
    services.googleKey = kKey;
    services.googleEngine = "engine:id";
    services.cameraForensicsAddress = server.Address("/search");
    return services;
}

std::string FailureOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const ZorException& exception) {
        EXPECT_THAT(exception.GetMessage(), Not(HasSubstr(kKey)));
        return exception.GetMessage();
    }
    return "nothing was thrown";
}

LoopbackAnswer JsonAnswer(const Json& json, int status = 200) {
    LoopbackAnswer answer;
    answer.status = status;
    answer.body = JsonToText(json, 0);
    return answer;
}

std::vector<std::string> ColumnOf(const TableString& table, Column column) {
    std::vector<std::string> texts;
    for (std::size_t i = 1; i < table.size(); ++i) texts.push_back(ParseCell(table[i].at(column)).text);
    return texts;
}

// A Flickr with so many photographs, two a page; the metadata and more of each can be changed.
class Flickr {
  public:
    explicit Flickr(int count) {
        for (int i = 0; i < count; ++i) {
            const std::string id = ToString(1000 + i);
            photos.push_back({{"id", id},
                              {"owner", "12@N00"},
                              {"secret", "abc"},
                              {"title", "Photo " + ToString(i)},
                              {"datetaken", "2020-01-02 03:04:05"},
                              {"originalformat", "jpg"},
                              {"url_o", "https://live.example/" + id + "_o.jpg"},
                              {"width_o", "6000"},
                              {"height_o", 4000}});
            cameras.push_back({"Canon", "Canon EOS 80D", "Firmware 1.0"});
        }
    }
    LoopbackAnswer operator()(const LoopbackRequest& request) const {
        EXPECT_EQ(request.query.at("api_key"), kKey);
        EXPECT_EQ(request.query.at("format") + request.query.at("nojsoncallback"), "json1");
        return request.query.at("method") == "flickr.photos.search" ? Search(request) : Exif(request);
    }

    Json photos = Json::array();
    std::vector<std::array<std::string, 3>> cameras;

  private:
    LoopbackAnswer Search(const LoopbackRequest& request) const {
        int page = 0;
        FromString(request.query.at("page"), page);
        Json list = Json::array();
        for (std::size_t i = static_cast<std::size_t>(page - 1) * 2; i < photos.size() && list.size() < 2;
             ++i)
            list.push_back(photos[i]);
        return JsonAnswer({{"photos", {{"page", page}, {"pages", (photos.size() + 1) / 2}, {"photo", list}}},
                           {"stat", "ok"}});
    }
    LoopbackAnswer Exif(const LoopbackRequest& request) const {
        int id = 0;
        FromString(request.query.at("photo_id"), id);
        const auto& camera = cameras.at(static_cast<std::size_t>(id - 1000));
        if (camera[0] == "hidden")
            return JsonAnswer({{"stat", "fail"}, {"code", 2}, {"message", "Permission denied"}});
        if (camera[0] == "broken") return JsonAnswer({}, 500);
        if (camera[0] == "too many") return JsonAnswer({}, 429);
        const auto tag = [](const char* name, const std::string& raw) {
            return Json{{"tagspace", "IFD0"}, {"tag", name}, {"label", name}, {"raw", {{"_content", raw}}}};
        };
        return JsonAnswer(
            {{"photo",
              {{"id", ToString(id)},
               {"exif", {tag("Make", camera[0]), tag("Model", camera[1]), tag("Software", camera[2])}}}},
             {"stat", "ok"}});
    }
};

TableString Search(const LoopbackServer& server, const VecParameter& parameters,
                   OrvActionId action = OrvActionSearchFlickr) {
    std::string incomplete;
    const TableString table = SearchCamera(action, parameters, ServicesAt(server), OrvJob(), incomplete);
    EXPECT_EQ(incomplete, "");
    return table;
}

TEST(FlickrSearch, GoesThroughPagesUntilEnoughAreFound) {
    LoopbackServer server{Flickr(7)};
    const TableString table = Search(server, SearchParameters(3));
    ASSERT_EQ(table.size(), 4u);
    EXPECT_EQ(table[0], (std::vector<std::string>{"Title", "Make", "Model", "Software", "Date Taken", "Width",
                                                  "Height", "Format", "Link", "Page"}));
    EXPECT_EQ(table[3],
              (std::vector<std::string>{
                  "Photo 2", "Canon", "Canon EOS 80D", "Firmware 1.0", "2020-01-02 03:04:05", "6000", "4000",
                  "jpg", "https://live.example/1002_o.jpg", "https://www.flickr.com/photos/12%40N00/1002"}));
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 5u) << "two pages, three photographs";
    EXPECT_EQ(requests[0].query.at("text"), "Canon EOS 80D");
    EXPECT_EQ(requests[0].query.at("sort"), "date-taken-asc");
    EXPECT_THAT(requests[0].query.at("min_taken_date"), testing::MatchesRegex("20[0-9-]* 00:00:00"));
    EXPECT_EQ(Search(server, SearchParameters(100)).size(), 8u) << "all there are";
}

TEST(FlickrSearch, AFailureHalfWayKeepsWhatWasFound) {
    Flickr flickr(5);
    flickr.cameras[2][0] = "too many";
    LoopbackServer server{flickr};
    std::string incomplete;
    const TableString table =
        SearchCamera(OrvActionSearchFlickr, SearchParameters(5), ServicesAt(server), OrvJob(), incomplete);
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(table[2][0], "Photo 1");
    EXPECT_THAT(incomplete, AllOf(HasSubstr("not complete"), HasSubstr("429 (too many requests)")));

    flickr.cameras[0][0] = "too many";
    LoopbackServer strict{flickr};
    EXPECT_THAT(FailureOf([&] { Search(strict, SearchParameters(5)); }), HasSubstr("429"))
        << "nothing was found before";
}

TEST(FlickrSearch, FiltersByCameraSoftwareAndSize) {
    Flickr flickr(8);
    flickr.cameras[1] = {"CANON", "EOS 80D", ""};
    flickr.cameras[2] = {"Canon", "Canon EOS 7D", ""};
    flickr.cameras[3] = {"NIKON CORPORATION", "EOS 80D", ""};
    flickr.cameras[4] = {"Canon", "Canon EOS 80D", "Adobe Photoshop Lightroom 6.0"};
    flickr.cameras[5][0] = "hidden";
    flickr.cameras[6][0] = "broken";
    flickr.photos[7]["width_o"] = 4000;
    flickr.photos[7]["height_o"] = "6000";
    flickr.photos[0].erase("width_o");
    const LoopbackServer server{flickr};
    using Titles = std::vector<std::string>;
    const auto titles = [&server](const std::string& size, int softwareIndex, int cameraIndex) {
        Titles texts =
            ColumnOf(Search(server, SearchParameters(100, size, softwareIndex, cameraIndex)), Title);
        for (std::string& text : texts) text.erase(0, 6);
        return texts;
    };
    EXPECT_EQ(titles("Any Size", 0, 0), (Titles{"0", "1", "7"}));
    EXPECT_EQ(titles("Any Size", 1, 0), (Titles{"0", "1", "4", "7"}));
    EXPECT_EQ(titles("Any Size", 0, 1), (Titles{"0", "1", "2", "3", "5", "6", "7"}));
    EXPECT_EQ(titles("6000 x 4000", 0, 0), (Titles{"1", "7"})) << "turned ones too, but none of unknown size";
    EXPECT_EQ(titles("800 x 600", 1, 1), Titles());
}

TEST(FlickrSearch, SaysWhatIsMissingOrRefused) {
    LoopbackServer server([](const LoopbackRequest&) {
        return JsonAnswer(
            {{"stat", "fail"},
             {"code", 100},
             {"message", std::string("Invalid API Key ") + kKey + " (Key has invalid format)"}});
    });
    EXPECT_EQ(
        FailureOf([&] { Search(server, SearchParameters()); }),
        "Flickr refused the search: Invalid API Key … (Key has invalid format). Check the Flickr API key in View > "
        "Program Options.");
    OrvWebServices services = ServicesAt(server);
    const auto search = [&services](OrvActionId action) {
        std::string incomplete;
        return FailureOf([&] { SearchCamera(action, SearchParameters(), services, OrvJob(), incomplete); });
    };
    services.flickrKey = services.googleEngine = "";
    EXPECT_EQ(search(OrvActionSearchFlickr),
              "The Flickr API key is missing. Enter it in View > Program Options.");
    EXPECT_EQ(search(OrvActionSearchGoogle),
              "The Google search engine ID is missing. Enter it in View > Program Options.");
    services.flickrKey = kKey;
    services.flickrAddress = "http://api.example/?x=1";
    EXPECT_THAT(search(OrvActionSearchFlickr),
                HasSubstr("The Flickr address cannot be used: it is not encrypted"));
    VecParameter hint = SearchParameters();
    hint[0].SetValue(std::string("[write here make]"));
    EXPECT_THAT(FailureOf([&] { Search(server, hint); }), HasSubstr("\"Camera Make\" is not filled in"));
    EXPECT_EQ(server.Requests().size(), 1u);
}

TEST(GoogleSearch, GoesThroughPagesAndKeepsTheSize) {
    LoopbackServer server([](const LoopbackRequest& request) {
        int start = 0;
        FromString(request.query.at("start"), start);
        Json answer = {{"items", Json::array()}};
        for (int i = start; i < start + 10 && i <= 25; ++i)
            answer["items"].push_back(
                {{"title", "Result " + ToString(i)},
                 {"link", "https://pictures.example/" + ToString(i) + ".jpg?size=large"},
                 {"mime", "image/jpeg"},
                 {"image",
                  {{"contextLink", "https://pages.example/" + ToString(i)},
                   {"width", i % 2 == 0 ? 6000 : 800},
                   {"height", i % 2 == 0 ? 4000 : 600}}}});
        if (start + 10 <= 25) answer["queries"]["nextPage"] = {{{"startIndex", start + 10}}};
        return JsonAnswer(answer);
    });
    TableString table = Search(server, SearchParameters(100, "6000 x 4000"), OrvActionSearchGoogle);
    ASSERT_EQ(table.size(), 13u);
    EXPECT_EQ(table[1], (std::vector<std::string>{"Result 2", "", "", "", "", "6000", "4000", "jpeg",
                                                  "https://pictures.example/2.jpg?size=large",
                                                  "https://pages.example/2"}));
    EXPECT_EQ(server.Requests().size(), 3u);
    const auto query = server.Requests()[1].query;
    EXPECT_EQ(query.at("start"), "11");
    EXPECT_EQ(query.at("searchType"), "image");
    EXPECT_EQ(query.at("cx"), "engine:id");
    EXPECT_EQ(query.at("q"), "Canon EOS 80D");
    EXPECT_EQ(query.at("dateRestrict"), "d3000");
    EXPECT_EQ(Search(server, SearchParameters(10), OrvActionSearchGoogle).size(), 11u);
    EXPECT_EQ(server.Requests().size(), 4u);

    LoopbackServer refusing([](const LoopbackRequest&) {
        return JsonAnswer(
            {{"error", {{"code", 400}, {"message", "API key not valid. Please pass a valid API key."}}}},
            400);
    });
    EXPECT_EQ(
        FailureOf([&] { Search(refusing, SearchParameters(), OrvActionSearchGoogle); }),
        "Google refused the search with 400 (bad request): API key not valid. Please pass a valid API key. Check "
        "the Google API key and search engine ID in View > Program Options.");
}

VecParameter ForensicsParameters() {
    return {Parameter::String(kWebParameterKey, "", kKey),
            Parameter::String(kWebParameterMake, "", "Canon"),
            Parameter::String(kWebParameterModel, "", "Canon EOS 80D"),
            Parameter::Choice(kWebParameterSoftware, "", 1, {"Any Software", "Firmware 1.0"}),
            Parameter::Choice(
                kWebParameterTables, "", 1,
                {"Any QT", "Luma only (00112233445566778899aabbccddeeff)", "Luma and Chroma (none)"}),
            Parameter::Int(kWebParameterNumber, "", 2, 1, 1000),
            Parameter::Choice(kWebParameterSize, "", 1, {"Any Size", "6000 x 4000"})};
}

TEST(CameraForensicsSearch, SendsItsFormWithTheKeyInAHeader) {
    LoopbackServer server([](const LoopbackRequest& request) {
        if (request.headers.at("authorization") != std::string("Bearer ") + kKey)
            return JsonAnswer({{"error", "No such key: " + request.headers.at("authorization").substr(7)}},
                              403);
        const Json image = {{"title", "A"},
                            {"make", "Canon"},
                            {"model", "Canon EOS 80D"},
                            {"width", 6000},
                            {"height", 4000},
                            {"software", "Firmware 1.0"},
                            {"dateTaken", "2020-01-02"},
                            {"format", "jpeg"},
                            {"link", "https://pictures.example/a.jpg"},
                            {"page", "https://pages.example/a"}};
        return JsonAnswer({{"images", {image, {{"title", "B"}}, {{"title", "C"}}}}});
    });
    const TableString table = SearchCameraForensics(ForensicsParameters(), ServicesAt(server), OrvJob());
    EXPECT_EQ(ColumnOf(table, Title), (std::vector<std::string>{"A", "B"})) << "no more than wanted";
    EXPECT_EQ(table[1], (std::vector<std::string>{"A", "Canon", "Canon EOS 80D", "Firmware 1.0", "2020-01-02",
                                                  "6000", "4000", "jpeg", "https://pictures.example/a.jpg",
                                                  "https://pages.example/a"}));
    const LoopbackRequest seen = server.Requests().at(0);
    EXPECT_EQ(seen.target, "/search");
    EXPECT_EQ(JsonFromText(seen.body), (Json{{"make", "Canon"},
                                             {"model", "Canon EOS 80D"},
                                             {"count", 2},
                                             {"software", "Firmware 1.0"},
                                             {"width", 6000},
                                             {"height", 4000},
                                             {"quantizationTables", {"00112233445566778899aabbccddeeff"}}}));

    const auto failure = [&](const VecParameter& parameters, const OrvWebServices& services) {
        return FailureOf([&] { SearchCameraForensics(parameters, services, OrvJob()); });
    };
    VecParameter parameters = ForensicsParameters();
    parameters[0].SetValue(std::string("wrong"));
    EXPECT_EQ(failure(parameters, ServicesAt(server)),
              "CameraForensics refused the search with 403 (forbidden): No such key: …");
    parameters[0].SetValue(std::string("a\r\nX-Evil: 1"));
    EXPECT_THAT(failure(parameters, ServicesAt(server)), HasSubstr("characters that no key has"));
    parameters[0].SetValue(std::string(" "));
    EXPECT_THAT(failure(parameters, ServicesAt(server)),
                HasSubstr("API key is missing. Enter it in the field"));
    parameters = ForensicsParameters();
    parameters[4].SetValue(2);
    EXPECT_THAT(failure(parameters, ServicesAt(server)), HasSubstr("names no hash"));
    EXPECT_EQ(failure(ForensicsParameters(), {}),
              "The CameraForensics address is missing. Enter it in View > Program Options.");
    EXPECT_EQ(server.Requests().size(), 2u);
}

// Whatever a service answers: a table or a message, never a crash, and no text that acts.
TEST(WebServices, HostileAnswersDoNothing) {
    const std::string deep(1000000, '[');
    const std::string bodies[] = {
        "",
        "null",
        "[]",
        "\"text\"",
        "<html>",
        "{\"stat\":\"ok\"",
        "{\"stat\":1}",
        "{\"stat\":\"ok\"}",
        R"({"stat":"ok","photos":[],"items":3,"images":[]})",
        R"({"stat":"ok","photos":{"photo":"x","pages":1e300},"items":{},"images":[1,null,"x",[]]})",
        R"({"stat":"ok","photos":{"photo":[1,null,[],{},{"id":{}},{"id":"../../1"}],"pages":-1},"items":[1,null,[]],"images":[{}]})",
        R"({"stat":"ok","photos":{"photo":[{"id":"1","width_o":1e400}]},"items":[{"image":7}],"images":[{"width":-9e99}]})",
        "{\"stat\":\"ok\",\"images\":[" + std::string("{}").append(100000, ' ') +
            "],\"photos\":{\"photo\":[" + deep,
        "{\"stat\":\"ok\",\"images\":[],\"items\":[],\"photos\":" + deep + std::string(deep.size(), ']') +
            "}",
        "\xFF\xFE{}",
        std::string("{\"stat\":\"ok\"}\0x", 15),
    };
    for (const std::string& body : bodies) {
        LoopbackServer server([&body](const LoopbackRequest&) {
            LoopbackAnswer answer;
            answer.body = body;
            return answer;
        });
        const auto run = [&body](const std::function<TableString()>& search) {
            try {
                const TableString table = search();
                EXPECT_GE(table.size(), 1u);
                for (const auto& row : table) EXPECT_EQ(row.size(), 10u);
            } catch (const ZorException& exception) {
                EXPECT_EQ(exception.GetKind(), ZorException::Kind::Network) << exception.GetMessage();
                EXPECT_LT(exception.GetMessage().size(), 600u) << body.substr(0, 100);
            }
        };
        run([&] { return Search(server, SearchParameters(5, "Any Size", 1, 1)); });
        run([&] { return Search(server, SearchParameters(5), OrvActionSearchGoogle); });
        run([&] { return SearchCameraForensics(ForensicsParameters(), ServicesAt(server), OrvJob()); });
    }
}

TEST(WebServices, TextsOfAServiceStayTexts) {
    const std::string titles[] = {"!alarm",     "?doubt", "*IMG*3",
                                  "\\!x",       "=1+1",   "a\tb\nc",
                                  "x\u202Egpj", "\xFF",   std::string(5 << 20, 'x')};
    const std::string links[] = {
        "javascript:alert(1)",          "file:///etc/passwd", "https://a.example/\r\nX: 1",
        "https://user:pass@a.example/", "//a.example",        "https://a.example/\u202Egpj.exe"};
    Json images = Json::array();
    for (const std::string& title : titles)
        images.push_back({{"title", title}, {"link", links[images.size() % 6]}});
    LoopbackServer server([&images](const LoopbackRequest&) { return JsonAnswer({{"images", images}}); });
    VecParameter parameters = ForensicsParameters();
    parameters[5].SetValue(100);
    const TableString table = SearchCameraForensics(parameters, ServicesAt(server), OrvJob());
    ASSERT_EQ(table.size(), std::size(titles) + 1);
    for (std::size_t i = 1; i < table.size(); ++i)
        for (const std::string& cell : table[i]) {
            EXPECT_EQ(ParseCell(cell).mark, CellMark::None) << cell;
            EXPECT_LT(cell.size(), 400u);
            EXPECT_EQ(cell.find_first_of("\t\r\n"), std::string::npos) << cell;
            EXPECT_EQ(cell.find("\u202E"), std::string::npos) << cell;
        }
    EXPECT_EQ(ParseCell(table[1][Title]).text, "!alarm");
    EXPECT_EQ(
        ColumnOf(table, Link),
        (std::vector<std::string>{"", "", "", "", "", "https://a.example/%e2%80%aegpj.exe", "", "", ""}));
}

class WebActions : public CoreTest {};

TEST_F(WebActions, AnswerTheWindowAndLeaveTheStateAsItWas) {
    Load(folder.WritePicture("case/evidence.jpg"));
    LoopbackServer server{Flickr(2)};
    VecVecParameter options = core->GetProgramOptions();
    for (VecParameter& group : options) {
        if (Parameter* address = group.Find("flickrAddress")) address->SetValue(server.Address("/"));
    }
    core->SetProgramOptions(options);
    std::string message;
    int error = -1;
    VecParameter results;
    sink.handle = [&](OrvCommandEvent& event) {
        if (event.GetId() == OrvEventCommandExecuted) {
            error = event.GetError();
            message = FromWx(event.GetMessage());
            results = event.GetParameters();
        }
        GetInterface()->PostResponse();
    };
    core->CallGenericAction(OrvActionSearchFlickr, "Search", SearchParameters());
    ASSERT_TRUE(sink.PumpUntilIdle());
    EXPECT_NE(error, 0);
    EXPECT_EQ(message, "The Flickr API key is missing. Enter it in View > Program Options.");
    EXPECT_TRUE(core->HasFile(OrvEvidence));

    for (VecParameter& group : options) {
        if (Parameter* key = group.Find("flickrKey")) key->SetValue(std::string(kKey));
    }
    core->SetProgramOptions(options);
    core->CallGenericAction(OrvActionSearchFlickr, "Search", SearchParameters());
    ASSERT_TRUE(sink.PumpUntilIdle());
    EXPECT_EQ(error, 0) << message;
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].Get<TableString>().size(), 3u);
}

TEST_F(WebActions, StopWhenTheUserAsks) {
    LoopbackServer server([](const LoopbackRequest&) {
        LoopbackAnswer answer;
        answer.delayMs = 60000;
        return answer;
    });
    std::stop_source source;
    std::thread aborter([&] {
        while (server.Requests().empty()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        source.request_stop();
    });
    const auto start = std::chrono::steady_clock::now();
    std::string incomplete;
    EXPECT_THROW(SearchCamera(OrvActionSearchFlickr, SearchParameters(), ServicesAt(server),
                              OrvJob(source.get_token()), incomplete),
                 ZorException);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    aborter.join();
}

}  // namespace
