// ProbeNode: a minimal drawing node for scene tests. It writes "<label>.update",
// "<label>.draw" and "<label>.destroyed" to a shared event log and queues itself
// on a chosen pass when enabled (pass -1: never queued).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "scene/SceneManager.h"
#include "scene/SceneNode.h"

class ProbeNode : public SceneNode {
public:
    ProbeNode(std::vector<std::string>* log, const std::string& label, SceneNode* parent, SceneManager* scene,
              int pass = -1, int32_t id = 0)
        : SceneNode(parent, scene, id, Vector3(0, 0, 0), Vector3(0, 0, 0), Vector3(1, 1, 1)),
          m_log(log), m_label(label), m_pass(pass) {}
    ~ProbeNode() override { m_log->push_back(m_label + ".destroyed"); }

    void Update() override {
        m_log->push_back(m_label + ".update");
        if (m_enabled && m_pass >= 0) m_scene->AddToRenderList(this, m_pass);
        SceneNode::Update();
    }
    void Draw() override {
        m_log->push_back(m_label + ".draw");
        if (onDraw) onDraw();
    }

    std::function<void()> onDraw;  // runs inside Draw

private:
    std::vector<std::string>* m_log;
    std::string m_label;
    int m_pass;
};

// Builds a probe the way the root's factories do: the parent's list keeps the
// only reference and the pointer is borrowed.
inline ProbeNode* MakeProbe(std::vector<std::string>* log, const std::string& label, SceneNode* parent,
                            SceneManager* scene, int pass = -1, int32_t id = 0) {
    ProbeNode* node = new ProbeNode(log, label, parent, scene, pass, id);
    if (parent) node->Release();
    return node;
}
