// Per-frame costs of the simulation: one car step, one pedestrian step, one city
// collision sweep with all five obstacles within reach of the mover.
#include <benchmark/benchmark.h>

#include <memory>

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

}  // namespace

BENCHMARK_MAIN();
