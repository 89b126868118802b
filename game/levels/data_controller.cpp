// The level builder: the three generators, the random deal and the placement of the boxes.
#include "game/levels/data_controller.hpp"

#include <cmath>
#include <string>

#include "game/board/box.hpp"
#include "game/board/game_play_controller.hpp"
#include "game/flow/game_controller.hpp"
#include "game/flow/game_manager.hpp"
#include "game/levels/deal.hpp"
#include "game/levels/graphic_controller.hpp"
#include "game/presentation/mimlet.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "toolkit/game_helper.hpp"

namespace game {
namespace {
// The rule levels: every level from 50 on.
constexpr int kRuleBoxes = 11, kRuleFilled = 9, kRuleColors = 9, kRuleCapacity = 4,
              kRuleBoxesPerRow = 6;
}  // namespace

// Turns the current level number into a board. LoadMap clears what still stands and picks a
// generator; the generator sets the dimensions on the play controller, spawns the boxes in order
// and hands one colour stack per box to the graphic controller. Boxes and dimensions live in those
// two controllers, so the generators and AddOneBox change state that the rest of the game reads.
// Start has to run before LoadMap, which works through gpc.
void DataController::Start() { gpc = GameController::Ins->gamePlayController; }

BoardEdges DataController::Edges() {
    const platform::Vector3 bl = toolkit::GameHelper::bottomLeft();
    const platform::Vector3 tr = toolkit::GameHelper::topRight();
    return {bl.x, std::fabs(bl.x - tr.x), bl.z + 1};
}

int DataController::Columns(int n, int rows) {
    // From 7 boxes on, the odd box gets a column of its own: 11 boxes in 2 rows give 5 + 1 = 6
    // columns, 8 boxes give 4.
    return n / rows + (n >= 7 ? n % 2 : 0);
}

void DataController::LoadMap() {
    // A build replaces the board. In the game's own order the board is always cleared first;
    // a replay pressed in the frame between the rating panel and the winning panel is not,
    // and the next level would then be dealt beside a board that still takes pieces.
    if (gpc->BoardShowing()) gpc->DespawnBoard();
    gpc->movesMade = 0;
    // The table generator never writes redeals, and writes par only when its proof succeeds, so
    // without these two resets the previous board's values would remain.
    redeals = 0;
    par.reset();
    GameController& gc = *GameController::Ins;
    if (gc.isTutorialLevel)
        gc.SetupTutorial();
    else
        gc.RemoveTutorialHand();
    const int level = GameManager::Instance()->currentLevel;
    if (level <= 29)
        GenarateDataMap();
    else if (level <= 49)
        GenarateRandomDataMap();
    else
        GenarateRandomMap();
}

platform::Vector3 DataController::BoardPosition(int i, int n) const {
    const BoardEdges e = Edges();
    // Rounds up: 11 boxes at 6 per row give 10 / 6 + 1 = 2 rows. maxBoxPerRow must not be 0.
    const int rows = (n - 1) / gpc->maxBoxPerRow + 1;
    const int columns = Columns(n, rows);
    // One gap more than there are columns leaves the same space at both screen edges: 6 columns
    // stand at 1/7 to 6/7 of the width.
    const float spacing = e.W / static_cast<float>(columns + 1);
    const int k = i % columns + 1;
    GraphicController& g = *gpc->GraphicController;
    // With 11 boxes, indices 0 to 5 stand at posRow1_2 and 6 to 10 at posRow2_2, which agrees with
    // the 6 columns after which k starts again at 1.
    const platform::GameObject& anchor =
        n <= 6 ? *g.posRow1 : (i <= (n - 1) / 2 ? *g.posRow1_2 : *g.posRow2_2);
    return {e.L + spacing * static_cast<float>(k), anchor.position().y, e.Z};
}

Box& DataController::SpawnBox(int i, int n) {
    platform::GameObject& o = engine().pool().Spawn(*boxTemplate, BoardPosition(i, n));
    o.SetLocalScale({cubeSize, cubeSize, 1});
    o.SetParent(testCubesHolder.Get(), true);
    Box& box = *o.GetComponent<Box>();
    // Appending in spawn order puts box i at index i of Boxes, where SetUp looks for stack i. This
    // holds because the generators empty Boxes before the first spawn.
    gpc->GraphicController->AddBox(box);
    return box;
}

void DataController::GenarateDataMap() {
    GameManager& gm = *GameManager::Instance();
    const auto& row = gm.firstLevels.firstLevelsDatas.at(static_cast<std::size_t>(gm.currentLevel));
    GamePlayController& p = *gpc;
    // The first level is won with a single completed box, however many its row fills.
    p.maxCols = gm.currentLevel == 0 ? 1 : row.fillBox;
    SetBackground(row.totalBox);
    p.GraphicController->Boxes = {};
    p.numberCols = row.totalBox;
    p.numberRows = (row.totalBox - 1) / p.maxBoxPerRow + 1;
    p.numberColors = row.fillBox;
    listCols = {};
    for (int i = 0; i < p.numberCols; ++i) {
        platform::Stack<int> colours;
        SpawnBox(i, p.numberCols);
        // Colours are pushed in table order, so the last one ends on top of the stack. Boxes from
        // fillBox on keep an empty stack.
        if (i < row.fillBox)
            for (int c : row.boxes.at(static_cast<std::size_t>(i)).box1) colours.Push(c);
        listCols.push_back(std::move(colours));
    }
    p.GraphicController->SetUp(listCols);
    SolveLimits limits;
    limits.maxStates = kDealProofStates;
    const SolveResult least = Solve(PuzzleOfLayout(listCols, p.maxValueCols, p.maxCols), limits);
    // A board proven unwinnable, or not settled within the state limit, is still played; par then
    // stays empty.
    if (least.solvability == Solvability::Solvable) par = least.minMoves;
}

void DataController::GenarateRandomDataMap() {
    GameManager& gm = *GameManager::Instance();
    // The random table starts at level 30, so level 37 reads row 7.
    const auto& row =
        gm.randomLevels.randomlevelsDatas.at(static_cast<std::size_t>(gm.currentLevel - 30));
    gpc->numberCols = row.totalBox;
    gpc->maxCols = row.fillBox;
    gpc->numberColors = row.numberColors;
    setUpRandomList();
    CommonRandomTail();
}

void DataController::GenarateRandomMap() {
    GamePlayController& p = *gpc;
    // The table generators use maxBoxPerRow and maxValueCols as they find them; the rule levels
    // set their own. All five values must be in place before setUpRandomList, which deals from
    // them.
    p.maxBoxPerRow = kRuleBoxesPerRow;
    p.maxValueCols = kRuleCapacity;
    p.numberCols = kRuleBoxes;
    p.maxCols = kRuleFilled;
    p.numberColors = kRuleColors;
    setUpRandomList();
    CommonRandomTail();
}

void DataController::setUpRandomList() {
    // Every dealt board can be won as dealt: one that cannot is dealt again.
    ProvenDeal deal = DealWinnable(gpc->numberCols, gpc->maxCols, gpc->numberColors,
                                   gpc->maxValueCols, engine().random());
    randomList = std::move(deal.list);
    redeals = deal.redeals;
    par = deal.par;
    // An empty par means that the first deal and all its redeals went unproven, 20 + 1 = 21 deals
    // in all. The level is logged counting from 1.
    if (!par)
        platform::Log::Warning("Level " + std::to_string(GameManager::Instance()->currentLevel + 1) +
                               ": no deal proven winnable in " + std::to_string(kMaxRedeals + 1) +
                               " deals; the last one stands");
}

bool DataController::availableRandomList() const {
    return AvailableRandomList(randomList, gpc->maxValueCols);
}

void DataController::CommonRandomTail() {
    GamePlayController& p = *gpc;
    // Reads the same list and sizes that the proof used, so the board on the screen is the one
    // that was proven.
    const std::vector<platform::Stack<int>> layout =
        DealToLayout(randomList, p.numberCols, p.maxCols, p.maxValueCols);
    listCols = {};
    SetBackground(p.numberCols);
    p.GraphicController->Boxes = {};
    p.numberRows = (p.numberCols - 1) / p.maxBoxPerRow + 1;
    for (int i = 0; i < p.numberCols; ++i) {
        SpawnBox(i, p.numberCols);
        listCols.push_back(layout[static_cast<std::size_t>(i)]);
    }
    p.GraphicController->SetUp(listCols);
}

void DataController::SetBackground(int totalBox) {
    GraphicController& g = *gpc->GraphicController;
    // The same limit of 6 as in BoardPosition, so a built board's picture and its row anchors
    // change together.
    if (totalBox > 6)
        g.Set2RowBackground();
    else
        g.Set1RowBackground();
}

void DataController::AddOneBox() {
    GamePlayController& p = *gpc;
    GraphicController& g = *p.GraphicController;
    const int n = p.numberCols + 1;
    p.numberCols = n;
    // The row count stays as built: the extra box joins the existing rows and never opens a new
    // one.
    const int rows = p.numberRows;
    // The position is only a placeholder, since the loop below places every box, the new one
    // included.
    platform::GameObject& o = engine().pool().Spawn(*boxTemplate, platform::Vector3::zero());
    o.SetLocalScale({cubeSize, cubeSize, 1});
    o.SetParent(testCubesHolder.Get(), true);
    Box& added = *o.GetComponent<Box>();
    // Only the new box is set up. Running the graphic controller's SetUp again would hand every
    // box its starting stack in the middle of play.
    added.SetUp(platform::Stack<int>{});
    g.AddBox(added);

    const BoardEdges e = Edges();
    const int columns = Columns(n, rows);
    const float spacing = e.W / static_cast<float>(columns + 1);
    for (std::size_t j = 0; j < g.Boxes.size(); ++j) {
        Box& box = *g.Boxes[j];
        const int k = static_cast<int>(j) % columns + 1;
        // A rule level grows from 11 to 12 boxes: 6 columns, with indices 0 to 5 at posRow1_2 and
        // 6 to 11 at posRow2_2.
        const platform::GameObject& anchor =
            n <= 6 ? *g.posRow1 : (static_cast<int>(j) < n / 2 ? *g.posRow1_2 : *g.posRow2_2);
        box.gameObject().SetPosition({e.L + spacing * static_cast<float>(k), anchor.position().y, e.Z});
        // The pieces are sent to TopBox's position, which is read only after the box has moved.
        for (const auto& piece : box.Mimlets()) piece->Toptarget(box.TopBox()->position());
    }
}

}  // namespace game
