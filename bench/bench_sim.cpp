// Per-frame costs of the simulation: one car step, one pedestrian step, one city
// collision sweep with all five obstacles within reach of the mover.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "game/Car.h"
#include "game/Pedestrian.h"
#include "world/CityMap.h"

namespace {

void CarStep(benchmark::State& state) {
    Car car;
    car.Accelerate(2.0f);
    car.SetSteering(10.0f);
    for (int i = 0; i < 300; ++i) car.Step(0.016f);  // moving and turning
    for (auto _ : state) {
        car.Step(0.016f);
        benchmark::DoNotOptimize(car);
    }
}
BENCHMARK(CarStep);

void PedestrianStep(benchmark::State& state) {
    Pedestrian man;
    man.SetWalk(1.0f);
    man.SetStrafe(-1.0f);
    for (auto _ : state) {
        man.MouseLook(2.0f, 3);
        man.Step(0.016f);
        benchmark::DoNotOptimize(man);
    }
}
BENCHMARK(PedestrianStep);

void CityCollide(benchmark::State& state) {
    auto city = std::make_unique<CityMap>();
    // Five 20 x 20 buildings around the mover, each within the broad phase.
    const float where[5][3] = {{0, 0, -20}, {18, 0, -14}, {-18, 0, -14}, {16, 0, 14}, {-16, 0, 14}};
    const int slots[5] = {99, 97, 98, 101, 102};
    for (int i = 0; i < 5; ++i) {
        MeshObject& building = city->Placement(slots[i]);
        building.SetPosition(Vector3(where[i][0], where[i][1], where[i][2]));
        building.SetYaw(0.3f * i);
        building.SetLength(20.0f);
        building.SetWidth(20.0f);
        building.SetRadius(15.0f);
    }
    MeshObject mover;
    mover.SetRadius(6.5f);
    mover.SetLength(11.4f);
    mover.SetWidth(4.8f);
    mover.SetSpeed(12.0f);
    mover.SetPosition(Vector3(0.0f, 2.0f, -4.5f));
    mover.SetYaw(0.1f);
    city->Collide(mover);
    if (mover.GetPosition().z == -4.5f) state.SkipWithError("the mover was not pushed: no narrow phase measured");
    for (auto _ : state) {
        mover.SetPosition(Vector3(0.0f, 2.0f, -4.5f));  // nose inside the first building
        mover.SetYaw(0.1f);
        benchmark::DoNotOptimize(city->Collide(mover));
    }
}
BENCHMARK(CityCollide);

// The solid city's collision step for N obstacles beyond the five: buildings 20 units
// across on a 40-unit grid (a city block each), the mover driving through them. The
// cost per step should stay flat as N grows: only the obstacles near the mover are tested.
void SolidCityCollide(benchmark::State& state) {
    auto city = std::make_unique<CityMap>();
    const int n = static_cast<int>(state.range(0));
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
    std::vector<MeshObject> buildings(n);
    std::vector<MeshObject*> solid;
    for (int i = 0; i < n; ++i) {
        MeshObject& b = buildings[i];
        b.SetPosition(Vector3(40.0f * (i % side), 0.0f, 40.0f * (i / side)));
        b.SetYaw(0.2f * (i % 7));
        b.SetLength(20.0f);
        b.SetWidth(20.0f);
        b.SetRadius(15.0f);
        solid.push_back(&b);
    }
    city->SetSolidObstacles(solid);
    MeshObject mover;
    mover.SetRadius(6.5f);
    mover.SetLength(11.4f);
    mover.SetWidth(4.8f);
    mover.SetSpeed(12.0f);
    int step = 0;
    for (auto _ : state) {
        // Along a street, then into a building's side, a different place each step.
        const float x = 40.0f * (step % side) + 12.0f, z = 40.0f * ((step / side) % side) + 4.0f;
        mover.SetPosition(Vector3(x, 2.0f, z));
        mover.SetYaw(0.1f);
        benchmark::DoNotOptimize(city->Collide(mover));
        ++step;
    }
}
BENCHMARK(SolidCityCollide)->Arg(5)->Arg(141)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();
