// SceneRoot: owns the scene graph. It is the SceneManager its nodes see and, as
// its SceneNode part, the tree's root node (identity transform, id -1). It walks
// the tree once per frame, draws the three pass lists (camera, sky, objects) in
// that order, removes scheduled nodes after the drawing, caches loaded meshes
// and builds every kind of node. Factories hand back borrowed pointers: the
// parent's child list holds the only reference.
#pragma once

#include <d3d9.h>

#include <string>
#include <vector>

#include "scene/SceneManager.h"
#include "scene/SceneNode.h"

class BillboardNode;
class CameraNode;
class MeshNode;
class MeshResource;
class SkyDomeNode;

class SceneRoot : public SceneManager, public SceneNode {
public:
    explicit SceneRoot(IDirect3DDevice9* device);
    ~SceneRoot() override;

    // SceneManager
    IDirect3DDevice9* GetDevice() override { return m_device; }
    void* Reserved(int32_t) override { return nullptr; }
    SceneNode* GetRootNode() override { return this; }
    // The start node (the root node when null) if it carries the id; children are not searched.
    SceneNode* FindNode(int32_t id, SceneNode* start) override;
    Camera* GetActiveCamera() override { return m_activeCamera; }
    void SetActiveCamera(Camera* camera) override { m_activeCamera = camera; }
    void AddToRenderList(SceneNode* node, int32_t pass) override;
    void UpdateAndDraw() override;
    void ScheduleRemoval(SceneNode* node) override;
    void ClearScene() override;

    // Loads a .x mesh with its materials and textures and caches it under its
    // lower-cased name. Never looks in the cache: loading a file twice caches it
    // twice. A mesh that fails to load is reported and handed back empty and
    // uncached (the caller then holds its only reference).
    virtual MeshResource* LoadMesh(const char* file);
    virtual void SetDevice(IDirect3DDevice9* device) { m_device = device; }
    // Factories: a null parent means the root node. Null for a null mesh.
    virtual MeshNode* CreateMeshNode(MeshResource* mesh, SceneNode* parent, int32_t id, const Vector3& position,
                                     const Vector3& rotation, const Vector3& scale);
    // The new camera becomes the active camera.
    virtual CameraNode* CreateCamera(SceneNode* parent, const Vector3& position, const Vector3& lookAt,
                                     int32_t id);
    virtual BillboardNode* CreateBillboard(SceneNode* parent, const Vector2& size, const Vector3& position,
                                           int32_t id, const char* textureFile);
    virtual SkyDomeNode* CreateSkyDome(SceneNode* parent, const Vector3& position, int32_t id, uint16_t rings,
                                       uint16_t segments);

    // Device loss: the nodes holding default-pool buffers (sky domes, billboards)
    // release them before the device is reset and make them again afterwards.
    void OnLostDevice();
    void OnResetDevice();

    // SceneNode: the root node draws nothing; removing all its children also
    // forgets the active camera.
    void Draw() override {}
    void RemoveAllChildren() override;

    // Read access for tools and tests.
    size_t GetMeshCacheSize() const { return m_meshCache.size(); }
    const std::string& GetMeshCacheName(size_t i) const { return m_meshCache[i].name; }
    MeshResource* GetMeshCacheEntry(size_t i) const { return m_meshCache[i].resource; }
    size_t GetRenderListCount(int pass) const { return m_renderLists[pass].size(); }
    size_t GetRenderListCapacity(int pass) const { return m_renderLists[pass].capacity(); }
    size_t GetPendingRemovalCount() const { return m_pendingRemoval.size(); }

private:
    struct CacheEntry {
        std::string name;        // file name, letters A-Z lower-cased
        MeshResource* resource;  // one reference
    };

    void DrawPass(int pass);
    void RemovePending();
    // Whether the camera is the node or one of its descendants; only the node and
    // its descendants are read, never the camera.
    static bool HoldsCamera(SceneNode* node, const Camera* camera);

    IDirect3DDevice9* m_device;                   // not referenced
    Camera* m_activeCamera;                       // not referenced
    std::vector<CacheEntry> m_meshCache;
    std::vector<SceneNode*> m_renderLists[3];     // this frame's passes; no references
    std::vector<SceneNode*> m_pendingRemoval;     // one reference each
};
