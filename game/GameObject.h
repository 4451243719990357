#pragma once
// Base of every play-field object (ball, paddle, walls, dark hole, power-up,
// white ball). It is a node of the Game layer, owns a picture, and has a body
// in the Game's world whose user data points back at the object. The Game
// drives it through Draw / Tick / Restart; the contact rules tell objects apart
// by getType(), compared by text.
#include <string_view>

#include "platform/Node.h"
#include "platform/Sprite.h"

class b2Body;
class Game;

class GameObject : public eng::Node {
public:
    // Takes the Game from GameData::Instance()->getGamePointer(); the Game
    // sets it before it builds any object.
    GameObject();
    ~GameObject() override;

    virtual void Draw();
    virtual void Tick(float dt);
    virtual void Restart();
    // "GameObject", "Ball", "BallGhost", "Paddle", "Wall", "DarkHole" or "PowerUp".
    virtual const char* getType();

    b2Body* getBody() const { return m_body; }
    eng::Sprite* getTexture() const { return m_texture.get(); }
    void SetX(float x) { m_x = x; }
    void SetY(float y) { m_y = y; }
    float GetX() const { return m_x; }
    float GetY() const { return m_y; }

    // The parent node when it is the Game layer, else null.
    Game* getParentNode() const;

    // Whole-text comparison of a type tag ("Ball" is not "BallGhost").
    static bool IsType(const char* tag, std::string_view wanted);
    // The object stored as a body's user data, or null.
    static GameObject* FromBody(b2Body* body);
    // Stores the object as the body definition's / body's user data.
    static void AttachTo(b2Body* body, GameObject* object);

protected:
    eng::Ref<eng::Sprite> m_texture;  // the main picture; walls have none
    b2Body* m_body = nullptr;         // owned by the Game's world
    Game* m_game = nullptr;           // not owned
    float m_x = 0;
    float m_y = 0;
};
