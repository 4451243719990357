#include "game/GameObject.h"

#include <cstring>

#include <box2d/b2_body.h>

#include "game/Game.h"
#include "game/GameData.h"

GameObject::GameObject() : m_game(GameData::Instance()->getGamePointer()) {}

// Bodies belong to the world and die with it; nothing to do here.
GameObject::~GameObject() = default;

void GameObject::Draw() {}
void GameObject::Tick(float) {}
void GameObject::Restart() {}
const char* GameObject::getType() { return "GameObject"; }

Game* GameObject::getParentNode() const { return dynamic_cast<Game*>(getParent()); }

bool GameObject::IsType(const char* tag, std::string_view wanted) {
    return tag != nullptr && std::string_view(tag) == wanted;
}

// Box2D 2.4 keeps user data in b2BodyUserData::pointer (an integer) where 2.3
// had a void*; the object travels through it as an address.
GameObject* GameObject::FromBody(b2Body* body) {
    if (body == nullptr) return nullptr;
    return reinterpret_cast<GameObject*>(body->GetUserData().pointer);
}

void GameObject::AttachTo(b2Body* body, GameObject* object) {
    if (body != nullptr) body->GetUserData().pointer = reinterpret_cast<uintptr_t>(object);
}
