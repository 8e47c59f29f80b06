// SceneManager: the scene as its nodes see it (through their m_scene link): the
// device, the active camera, the three drawing lists and deferred removal. The
// operations are declared in a fixed slot order; SceneRoot implements them.
#pragma once

#include <d3d9.h>

#include "scene/RefCounted.h"

class Camera;
class SceneNode;

class SceneManager : public RefCounted {
public:
    virtual IDirect3DDevice9* GetDevice() = 0;
    virtual void* Reserved(int32_t value) = 0;  // kept for the slot order; answers null
    virtual SceneNode* GetRootNode() = 0;
    virtual SceneNode* FindNode(int32_t id, SceneNode* start) = 0;
    virtual Camera* GetActiveCamera() = 0;
    virtual void SetActiveCamera(Camera* camera) = 0;
    // Queues a node for drawing in pass 0 (camera), 1 (sky) or 2 (objects).
    virtual void AddToRenderList(SceneNode* node, int32_t pass) = 0;
    virtual void UpdateAndDraw() = 0;
    // Takes the node out of the tree after the current frame's drawing.
    virtual void ScheduleRemoval(SceneNode* node) = 0;
    virtual void ClearScene() = 0;
};
