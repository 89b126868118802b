// The level builder: picks the level's generator, deals the pieces and places the boxes.
#pragma once

#include <optional>

#include <vector>

#include "platform/scene/game_object.hpp"
#include "platform/core/stack.hpp"

namespace game {

class Box;
class GamePlayController;

// Screen edges in world units as the placement uses them.
struct BoardEdges {
    float L = 0;  // left edge
    float W = 0;  // screen width
    float Z = 0;  // depth at which every box stands
};

class DataController : public platform::CopyableComponent<DataController> {
public:
    MIMLET_COMPONENT_NAME(DataController)

    std::vector<platform::Stack<int>> listCols;
    platform::Ref<platform::GameObject> boxTemplate;  // a template, copied through the pool
    platform::Ref<platform::GameObject> testCubesHolder;
    float cubeSize = 0.35f;
    std::vector<int> randomList;
    // How often the board being built was dealt again before one could be won as dealt.
    int redeals = 0;
    // The least moves that win the board as built, with no extra box; empty when unknown.
    std::optional<int> par;

    void Start() override;

    void LoadMap();
    void GenarateDataMap();
    void GenarateRandomDataMap();
    void GenarateRandomMap();
    void setUpRandomList();
    bool availableRandomList() const;
    void SetBackground(int totalBox);
    // The extra box: one more empty box, and every box placed again for the new count.
    void AddOneBox();

    static BoardEdges Edges();
    // Columns of a board of n boxes in R rows.
    static int Columns(int n, int rows);

    const platform::Ref<GamePlayController>& playController() const { return gpc; }

private:
    void CommonRandomTail();
    Box& SpawnBox(int i, int n);
    platform::Vector3 BoardPosition(int i, int n) const;

    platform::Ref<GamePlayController> gpc;
};

}  // namespace game
