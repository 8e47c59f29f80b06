/*
 * Writes every generated asset under root: JPEG facade, ground and foliage textures plus one DDS
 * tree billboard, the car and character meshes as text X files, the city models, the model and
 * placement lists, and four WAV sounds. Every file passes through save, which appends its relative
 * path to written. The first failure sets error and stops the run, so written then lists only the
 * files finished before it. The city needs two passes. Building footprints are measured from
 * meshes built without a plan, a CityLayout is made from them, and then the street and countryside
 * meshes are built from that layout and measured. A second layout, holding every footprint, writes
 * both lists.
 */
#include "AssetGenerator.h"

#include "CityLayout.h"
#include "ImageFiles.h"
#include "Models.h"
#include "Sounds.h"
#include "Textures.h"
#include "XFileWriter.h"

#include <cmath>
#include <filesystem>
#include <functional>

namespace assetgen {

namespace {

// Every texture job is encoded at this quality; the DDS billboard does not use it.
const int kJpegQuality = 85;

// paint is called only inside the save loop, so each image is painted just before it is encoded
// and is not kept after that.
struct TextureJob {
    const char* file;
    std::function<Image()> paint;
};

std::vector<TextureJob> TextureJobs()
{
    // The lambdas below capture these colours by copy ([=]), which keeps them valid after
    // TextureJobs returns and until the jobs run later.
    const Color red = Rgb(152, 64, 46), yellow = Rgb(200, 164, 110);
    const Color blue = Rgb(72, 112, 150), green = Rgb(72, 130, 118);
    return {
        {"brick_red.jpg", [=] { return PaintBrickFacade(11, red); }},
        {"brick_red_shops.jpg", [=] { return PaintBrickShops(12, red); }},
        {"brick_yellow.jpg", [=] { return PaintBrickFacade(13, yellow); }},
        {"brick_yellow_shops.jpg", [=] { return PaintBrickShops(14, yellow); }},
        {"concrete.jpg", [] { return PaintConcreteFacade(15); }},
        {"concrete_lobby.jpg", [] { return PaintOfficeLobby(16); }},
        {"glass_blue.jpg", [=] { return PaintGlassFacade(17, blue); }},
        {"glass_blue_lobby.jpg", [=] { return PaintGlassLobby(18, blue); }},
        {"glass_green.jpg", [=] { return PaintGlassFacade(19, green); }},
        {"glass_green_lobby.jpg", [=] { return PaintGlassLobby(20, green); }},
        {"plaster.jpg", [] { return PaintPlasterFacade(21); }},
        {"plaster_door.jpg", [] { return PaintHouseDoor(22); }},
        {"shop_front.jpg", [] { return PaintShopFront(23); }},
        {"asphalt.jpg", [] { return PaintAsphalt(24); }},
        {"road_lanes.jpg", [] { return PaintRoadLanes(24); }},
        {"crosswalk.jpg", [] { return PaintCrosswalk(24); }},
        {"sidewalk.jpg", [] { return PaintSidewalk(25); }},
        {"grass.jpg", [] { return PaintGrass(26); }},
        {"roof_gravel.jpg", [] { return PaintGravelRoof(27); }},
        {"roof_tiles.jpg", [] { return PaintRoofTiles(28); }},
        {"leaves.jpg", [] { return PaintLeaves(29); }},
    };
}

// Only these six fields are set here; every other BuildingStyle field keeps its default until a
// case in BuildCityModel turns on groundAllSides, roofPlant or gableRoof.
BuildingStyle Style(const char* name, float w, float d, int floors, const char* facade, const char* ground)
{
    BuildingStyle s;
    s.name = name;
    s.width = w;
    s.depth = d;
    s.floors = floors;
    s.facade = facade;
    s.groundFloor = ground;
    return s;
}

// The mesh of each city model, by model number.
MeshBuilder BuildCityModel(int number, const CityLayout* layout)
{
    // Scratch style for the cases that need a flag set after Style fills the common fields.
    BuildingStyle s;
    switch (number) {
    case kBrickRed: return BuildBuilding(Style("BrickRed", 24, 18, 4, "brick_red.jpg", "brick_red_shops.jpg"));
    case kBrickYellow:
        return BuildBuilding(Style("BrickYellow", 18, 24, 5, "brick_yellow.jpg", "brick_yellow_shops.jpg"));
    case kOffice:
        s = Style("Office", 30, 30, 9, "concrete.jpg", "concrete_lobby.jpg");
        s.groundAllSides = s.roofPlant = true;
        return BuildBuilding(s);
    case kGlassTower:
        s = Style("GlassTower", 30, 30, 16, "glass_blue.jpg", "glass_blue_lobby.jpg");
        s.groundAllSides = s.roofPlant = true;
        return BuildBuilding(s);
    case kGlassMid:
        s = Style("GlassMid", 24, 24, 8, "glass_green.jpg", "glass_green_lobby.jpg");
        s.groundAllSides = s.roofPlant = true;
        return BuildBuilding(s);
    case kHouse:
        s = Style("House", 12, 12, 2, "plaster.jpg", "plaster_door.jpg");
        s.gableRoof = true;
        return BuildBuilding(s);
    case kShop:
        s = Style("Shop", 18, 12, 1, "plaster.jpg", "shop_front.jpg");
        s.groundAllSides = true;
        return BuildBuilding(s);
    case kTree: return BuildTree();
    // Only this case and default dereference layout. Any number not named in the switch falls to
    // default and gets countryside built with 8000.0f.
    case kStreets: return BuildStreets(*layout);
    default: return BuildCountryside(*layout, 8000.0f);
    }
}

// Footprint of a mesh: extents along z and x, and the circle around them (rounded up).
void SetFootprint(ModelEntry& entry, const MeshBuilder& mesh)
{
    // The radius is measured from the model's origin, not from its box centre. It uses the
    // farthest x and the farthest z together and is rounded up to hundredths. Example: hx 3 and hz
    // 4.001 give sqrt(25.008) = 5.0008, then ceil(500.08) = 501, so the radius is 5.01.
    Vec3 lo = mesh.Min(), hi = mesh.Max();
    entry.length = hi.z - lo.z;
    entry.width = hi.x - lo.x;
    float hx = std::max(std::fabs(lo.x), std::fabs(hi.x)), hz = std::max(std::fabs(lo.z), std::fabs(hi.z));
    entry.radius = std::ceil(std::sqrt(hx * hx + hz * hz) * 100.0f) / 100.0f;
}

}  // namespace

bool GenerateAssets(const std::string& root, std::vector<std::string>& written, std::string& error)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    // create_directories with an error_code does not throw, and a folder that already exists
    // leaves ec clear, so running twice over the same root is not an error.
    for (const char* dir : {"textures", "objets/cars", "objets/personnages", "objets/city", "maps", "sounds"}) {
        fs::create_directories(fs::path(root) / dir, ec);
        if (ec) {
            error = "cannot create " + (fs::path(root) / dir).string();
            return false;
        }
    }
    // An empty byte vector counts as a failed write, so an encoder that produces nothing also
    // stops generation with this message.
    auto save = [&](const std::string& rel, const std::vector<uint8_t>& bytes) {
        if (bytes.empty() || !WriteFileBytes((fs::path(root) / rel).string(), bytes)) {
            error = "cannot write " + rel;
            return false;
        }
        written.push_back(rel);
        return true;
    };
    auto saveText = [&](const std::string& rel, const std::string& text) {
        return save(rel, std::vector<uint8_t>(text.begin(), text.end()));
    };

    for (const TextureJob& job : TextureJobs())
        if (!save(std::string("textures/") + job.file, EncodeJpeg(job.paint(), kJpegQuality))) return false;
    if (!save("textures/tree01S.dds", EncodeDdsArgbMipmapped(PaintTreeBillboard(30)))) return false;

    if (!saveText("objets/cars/mycar.x", WriteXText(BuildCar()))) return false;
    if (!saveText("objets/personnages/myman.x", WriteXText(BuildMan()))) return false;

    // Building footprints come from their meshes; the ground models need the plan.
    std::vector<ModelEntry> models = CityModelPaths();
    // This first pass passes a null layout, which requires every number below kStreets to have its
    // own case in BuildCityModel, because default dereferences layout.
    for (ModelEntry& m : models)
        if (m.number < kStreets) SetFootprint(m, BuildCityModel(m.number, nullptr));
    // This layout sees the building footprints, but the ground models still have unset ones at
    // this point.
    CityLayout layout(models);
    for (ModelEntry& m : models) {
        MeshBuilder mesh = BuildCityModel(m.number, &layout);
        // Ground meshes depend on the plan, so their footprints can be measured only now, after
        // the plan exists.
        if (m.number >= kStreets) SetFootprint(m, mesh);
        if (!saveText(m.path, WriteXText(mesh))) return false;
    }
    CityLayout final(models);  // same plan, with every footprint filled in
    if (!saveText("maps/city.ldo", final.ModelListText()) || !saveText("maps/city.map", final.PlacementListText()))
        return false;

    // The && chain writes the sounds in order and stops at the first failure, leaving error naming
    // that file.
    return save("sounds/engine.wav", EncodeWav(SynthEngine())) && save("sounds/squeal.wav", EncodeWav(SynthSqueal())) &&
           save("sounds/impact.wav", EncodeWav(SynthImpact())) &&
           save("sounds/footstep.wav", EncodeWav(SynthFootstep()));
}

}  // namespace assetgen
