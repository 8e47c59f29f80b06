// The city's two loaders on small files, and what Draw then draws.
#include <gtest/gtest.h>

#include <vxhost.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "FakeD3DX.h"
#include "support/RecordingDevice.h"
#include "world/CityMap.h"

using vxtest::Fakes;
using vxtest::MakeMaterial;

namespace {

class CityLoad : public ::testing::Test {
protected:
    void SetUp() override {
        vxhost::UseNonBlockingMessageBoxes(true);
        Fakes().Reset();
        Fakes().models["objets/a.x"] = {{MakeMaterial(1, 0, 0), nullptr}};
        Fakes().models["objets/b.x"] = {{MakeMaterial(0, 1, 0), nullptr}};
        char pattern[] = "/tmp/vx_city_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        std::remove(Path("city.ldo").c_str());
        std::remove(Path("city.map").c_str());
        std::remove(dir.c_str());
    }
    std::string Path(const char* name) const { return dir + "/" + name; }
    std::string Write(const char* name, const std::string& bytes) const {
        std::ofstream(Path(name), std::ios::binary) << bytes;
        return Path(name);
    }
    // Loads both lists and returns what went to stderr (warnings and message boxes).
    std::string Load(const std::string& models, const std::string& placements) {
        const std::string ldo = Write("city.ldo", models);
        const std::string map = Write("city.map", placements);
        testing::internal::CaptureStderr();
        city->LoadModels(ldo.c_str(), &device);
        city->LoadPlacements(map.c_str());
        return testing::internal::GetCapturedStderr();
    }
    // Number of placements drawn (one SetTransform each).
    int Drawn() {
        device.ClearLog();
        city->Draw();
        return device.Count("SetTransform");
    }

    std::string dir;
    vxtest::RecordingDevice device;
    std::unique_ptr<CityMap> city = std::make_unique<CityMap>();
};

const char kTwoModels[] = "2\n1,objets/a.x,14.5,20.0,16.0,\n2,objets/b.x,9.0,12.0,10.0,\n";

}  // namespace

TEST_F(CityLoad, ModelListFieldRules) {
    const std::string log = Load(
        "0\r\n"                                          // header ignored
        "1,objets/a.x,14.5,20.0,16.0, a remark\r\n"      // CRLF and trailing text
        "2,objets/b.x and more words,9.0,12.0,10.0,\n"   // the path is the first word
        "3,objets/a.x,x,,7.5,\n"                         // unparsable fields keep line 3's values
        "4,  objets/b.x,1,2,3,",                         // last line without line end
        "0\n");
    const std::string ldo = Path("city.ldo");
    EXPECT_EQ(log, ldo + ":4: field 3 (radius) is not a number; the previous line's value is kept\n" + ldo +
                       ":4: field 4 (length) is not a number; the previous line's value is kept\n");
    struct Slot { int index; float radius, length, width; };
    const Slot slots[] = {{0, 14.5f, 20.0f, 16.0f}, {1, 9.0f, 12.0f, 10.0f}, {2, 9.0f, 12.0f, 7.5f}, {3, 1, 2, 3}};
    for (const Slot& s : slots) {
        MeshObject& model = city->Model(s.index);
        EXPECT_TRUE(city->IsModelLoaded(s.index)) << s.index;
        EXPECT_NE(model.GetMesh(), nullptr) << s.index;
        EXPECT_EQ(model.GetRadius(), s.radius) << s.index;
        EXPECT_EQ(model.GetLength(), s.length) << s.index;
        EXPECT_EQ(model.GetWidth(), s.width) << s.index;
        EXPECT_EQ(model.GetPosition(), Vector3(0, 0, 0));
        EXPECT_EQ(model.GetScale(), Vector3(1, 1, 1));
    }
    EXPECT_EQ(Fakes().loadCalls, 4);
    EXPECT_FALSE(city->IsModelLoaded(4));
}

TEST_F(CityLoad, DuplicateModelNumberTakesTheLaterLine) {
    Load("2\n1,objets/a.x,14.5,20.0,16.0,\n1,objets/b.x,9.0,12.0,10.0,\n", "1\n1,5,0,6,0.5,\n");
    EXPECT_EQ(city->Model(0).GetRadius(), 9.0f);
    EXPECT_EQ(city->Placement(0).GetRadius(), 9.0f);
    EXPECT_EQ(city->Placement(0).GetMaterials()[0].Diffuse.g, 1.0f);  // b.x's material
}

TEST_F(CityLoad, UnusableModelLinesAreReportedAndSkipped) {
    const std::string tooLong = "1,objets/a.x," + std::string(260, '1') + ",1,1,";
    const std::string log = Load(
        "9\n"
        "0,objets/a.x,1,1,1,\n"      // line 2: number below 1
        "101,objets/a.x,1,1,1,\n"    // line 3: number above 100
        "\n"                         // line 4: blank
        + tooLong + "\n"             // line 5: longer than the buffer
        "1,objets/a.x,1,1\n"         // line 6: four commas
        "7,objets/missing.x,5,6,7,\n"  // line 7: mesh cannot be loaded: message box
        "100,objets/b.x,1,2,3,\n",   // line 8: the last slot
        "0\n");
    for (const char* where : {"city.ldo:2: ", "city.ldo:3: ", "city.ldo:4: ", "city.ldo:5: ", "city.ldo:6: "})
        EXPECT_NE(log.find(where), std::string::npos) << where << "\n" << log;
    EXPECT_NE(log.find("MessageBox: Erreur: Impossible de trouver l'Objet"), std::string::npos) << log;
    EXPECT_FALSE(city->IsModelLoaded(0));
    EXPECT_TRUE(city->IsModelLoaded(6));  // no mesh, but it still has its footprint
    EXPECT_EQ(city->Model(6).GetMesh(), nullptr);
    EXPECT_EQ(city->Model(6).GetRadius(), 5.0f);
    EXPECT_TRUE(city->IsModelLoaded(99));
}

TEST_F(CityLoad, PlacementsCopyTheirModelAndDrawUpToTheHeaderCount) {
    Load(kTwoModels, "2\n1,0.0,0.0,40.0,0.0,\n1,35.0,1.0,40.0,1.5,\n2,-30.0,0.0,-12.5,3.0,\n");
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(city->IsPlacementFilled(i)) << i;
    EXPECT_EQ(city->GetPlacementCount(), 2);
    MeshObject& second = city->Placement(1);
    EXPECT_EQ(second.GetPosition(), Vector3(35.0f, 1.0f, 40.0f));
    EXPECT_EQ(second.GetRotation(), Vector3(0.0f, 1.5f, 0.0f));
    EXPECT_EQ(second.GetScale(), Vector3(1, 1, 1));
    EXPECT_EQ(second.GetRadius(), 14.5f);
    EXPECT_EQ(second.GetLength(), 20.0f);
    EXPECT_EQ(second.GetWidth(), 16.0f);
    EXPECT_EQ(second.GetMesh(), city->Model(0).GetMesh());  // shared, not duplicated
    EXPECT_EQ(city->Placement(2).GetMesh(), city->Model(1).GetMesh());
    EXPECT_EQ(Drawn(), 2);
    EXPECT_EQ(device.Draws().size(), 2u);
}

TEST_F(CityLoad, PlacementHeaderAndLineMismatches) {
    std::string many = "150\n";
    for (int i = 0; i < 152; ++i) many += "1," + std::to_string(i) + ",0,0,0,\n";
    struct Case { const char* what; std::string placements; int filled; int drawn; const char* warning; };
    const Case cases[] = {
        {"header above the lines read", "200\n1,0,0,0,0,\n2,0,0,0,0,\n", 2, 2, "city.map:1: "},
        {"negative header", "-4\n1,0,0,0,0,\n", 1, 0, nullptr},
        {"unparsable header", "many\n1,0,0,0,0,\n", 1, 0, nullptr},
        {"more than 150 lines", many, 150, 150, "city.map:152: "},
        {"model never loaded", "3\n1,0,0,0,0,\n5,0,0,0,0,\n2,0,0,0,0,\n", 2, 2, "city.map:3: "},
        {"model number outside 1 to 100", "2\n1,0,0,0,0,\n101,0,0,0,0,\n", 1, 1, "city.map:3: "},
        {"line without its commas takes its slot", "3\n1,0,0,0,0,\n1 0 0 0 0\n2,0,0,0,0,\n", 2, 2, "city.map:3: "},
        {"blank lines take no slot", "2\n\n1,0,0,0,0,\n   \n2,0,0,0,0,\n", 2, 2, "city.map:2: "},
        {"empty file", "", 0, 0, nullptr},
    };
    for (const Case& c : cases) {
        city = std::make_unique<CityMap>();
        const std::string log = Load(kTwoModels, c.placements);
        int filled = 0;
        for (int i = 0; i < CityMap::kPlacementSlots; ++i) filled += city->IsPlacementFilled(i);
        EXPECT_EQ(filled, c.filled) << c.what;
        EXPECT_EQ(Drawn(), c.drawn) << c.what;
        if (c.warning) {
            EXPECT_NE(log.find(c.warning), std::string::npos) << c.what << "\n" << log;
        }
    }
    // A line's slot does not depend on the lines before it being usable.
    city = std::make_unique<CityMap>();
    Load(kTwoModels, "3\n1,0,0,0,0,\n9,0,0,0,0,\n2,7,0,0,0,\n");
    EXPECT_FALSE(city->IsPlacementFilled(1));
    EXPECT_EQ(city->Placement(2).GetPosition().x, 7.0f);
}

TEST_F(CityLoad, MissingMeshStillCollides) {
    Load("1\n1,objets/missing.x,15,20,20,\n", "1\n1,0,0,0,0,\n");
    ASSERT_TRUE(city->IsPlacementFilled(0));
    EXPECT_EQ(city->Placement(0).GetRadius(), 15.0f);
    EXPECT_EQ(Drawn(), 1);                 // its transform is set ...
    EXPECT_TRUE(device.Draws().empty());   // ... and nothing is drawn
}

// A 255-character buffer holds the line end too: CR LF counts as one, and a last
// line without a line end may use all 255.
TEST_F(CityLoad, LinesUpTo255CharactersWithTheirLineEnd) {
    struct Case {
        int length;        // characters before the line end
        const char* end;   // "" for a last line without one
        bool loaded;
    } cases[] = {
        {254, "\n", true},   {255, "\n", false}, {256, "\n", false},
        {254, "", true},     {255, "", true},    {256, "", false},
        {254, "\r\n", true}, {255, "\r\n", false},
    };
    for (const Case& c : cases) {
        std::string line = "1,objets/a.x,15,20,16,";  // padded after the last comma
        line += std::string(c.length - line.size(), 'x');
        city = std::make_unique<CityMap>();
        const std::string log = Load("1\n" + line + c.end, "0\n");
        EXPECT_EQ(city->IsModelLoaded(0), c.loaded) << c.length << " + " << std::strlen(c.end) << "\n" << log;
        EXPECT_EQ(log.find("longer than 255") == std::string::npos, c.loaded) << log;
    }
}

// Values a downloaded city may hold that the format does not: each gets its
// file:line: message; the line still does what the format says (a value that
// parses is used as read, one that does not keeps the previous line's).
TEST_F(CityLoad, SuspectFieldsAreReported) {
    const std::string nul = std::string("1,2") + '\0' + "4.00,0,0,0,\n";
    struct Case {
        const char* what;
        std::string models, placements;
        const char* message;  // after "<file>:<line>: "
        float radius, x;      // of model 1 and placement 0 afterwards (NaN: not a number)
    } cases[] = {
        {"NaN radius", "1\n1,objets/a.x,nan,20,16,\n", "1\n1,0,0,0,0,\n",
         "city.ldo:2: field 3 (radius) is not a finite number", NAN, 0},
        {"infinite length", "1\n1,objets/a.x,15,inf,16,\n", "0\n", "city.ldo:2: field 4 (length) is not a finite number",
         15, 0},
        {"width beyond a float", "1\n1,objets/a.x,15,20,1e309,\n", "0\n",
         "city.ldo:2: field 5 (width) is not a finite number", 15, 0},
        {"radius 0", "1\n1,objets/a.x,0,20,16,\n", "0\n", "city.ldo:2: field 3 (radius) is not above 0", 0, 0},
        {"negative width", "1\n1,objets/a.x,15,20,-3,\n", "0\n", "city.ldo:2: field 5 (width) is not above 0", 15, 0},
        {"NUL in a number", "1\n1,objets/a.x,1" + std::string(1, '\0') + "4.5,20,16,\n", "0\n",
         "city.ldo:2: field 3 (radius) holds a NUL byte", 1, 0},
        {"NaN position", kTwoModels, "1\n1,nan,0,0,0,\n", "city.map:2: field 2 (x) is not a finite number", 14.5f,
         NAN},
        {"infinite yaw", kTwoModels, "1\n1,5,0,0,-inf,\n", "city.map:2: field 5 (yaw) is not a finite number", 14.5f,
         5},
        {"NUL in a position", kTwoModels, "1\n" + nul, "city.map:2: field 2 (x) holds a NUL byte", 14.5f, 2},
        {"negative header", kTwoModels, "-4\n1,3,0,0,0,\n", "city.map:1: header count -4 is outside 0 to 150", 14.5f,
         3},
        {"header above 150", kTwoModels, "151\n1,3,0,0,0,\n", "city.map:1: header count 151 is outside 0 to 150",
         14.5f, 3},
        {"header beyond int", kTwoModels, "99999999999\n1,3,0,0,0,\n",
         "city.map:1: header count 2147483647 is outside 0 to 150", 14.5f, 3},
        {"header not a number", kTwoModels, "many\n1,3,0,0,0,\n", "city.map:1: header is not a number", 14.5f, 3},
    };
    for (const Case& c : cases) {
        city = std::make_unique<CityMap>();
        const std::string log = Load(c.models, c.placements);
        EXPECT_NE(log.find(std::string("/") + c.message), std::string::npos) << c.what << "\n" << log;
        const float radius = city->Model(0).GetRadius(), x = city->Placement(0).GetPosition().x;
        if (std::isnan(c.radius)) {
            EXPECT_TRUE(std::isnan(radius)) << c.what;
        } else {
            EXPECT_EQ(radius, c.radius) << c.what;
        }
        if (std::isnan(c.x)) {
            EXPECT_TRUE(std::isnan(x)) << c.what;
        } else {
            EXPECT_EQ(x, c.x) << c.what;
        }
    }
    // The header is kept as read; beyond int it reads as the largest.
    city = std::make_unique<CityMap>();
    Load(kTwoModels, "99999999999\n1,3,0,0,0,\n");
    EXPECT_EQ(city->GetPlacementCount(), 2147483647);
    EXPECT_EQ(Drawn(), 1);
}

// A list that is missing, a folder or a pipe gets the same message box, and the
// city stays empty.
TEST_F(CityLoad, ListsThatCannotBeReadGiveOneMessageEach) {
    ASSERT_EQ(mkdir(Path("folder.ldo").c_str(), 0700), 0);
    ASSERT_EQ(mkfifo(Path("pipe.map").c_str(), 0600), 0);
    struct Case {
        const char* models;
        const char* placements;
    } cases[] = {{"none.ldo", "none.map"}, {"folder.ldo", "pipe.map"}};
    for (const Case& c : cases) {
        city = std::make_unique<CityMap>();
        testing::internal::CaptureStderr();
        city->LoadModels(Path(c.models).c_str(), &device);
        city->LoadPlacements(Path(c.placements).c_str());
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(log, "MessageBox: Erreur: Impossible d'ouvrir le fichier " + Path(c.models) +
                           "\nMessageBox: Erreur: Impossible d'ouvrir le fichier " + Path(c.placements) + "\n");
        EXPECT_EQ(city->GetPlacementCount(), 0);
        EXPECT_EQ(Drawn(), 0);
    }
    rmdir(Path("folder.ldo").c_str());
    std::remove(Path("pipe.map").c_str());
}
