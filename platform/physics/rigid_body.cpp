// RigidBody: velocity through its Box2D body, and its scene-file fields.
#include "platform/physics/rigid_body.h"

#include <box2d/box2d.h>

#include "platform/load/component_registry.h"
#include "platform/load/named_values.h"

namespace tj {

namespace {

// One table serves the scene-file field, ParseBodyType and BodyTypeName, so a body type added to
// the enum needs its row here to be read or named.
constexpr NamedValue<RigidBody::BodyType> kTypes[] = {
    {"dynamic", RigidBody::BodyType::Dynamic},
    {"kinematic", RigidBody::BodyType::Kinematic},
    {"static", RigidBody::BodyType::Static},
};

[[maybe_unused]] const bool registered =
    RegisterComponent<RigidBody>("RigidBody", [](TypeBuilder<RigidBody>& t) {
      t.Named("bodyType", &RigidBody::bodyType, kTypes, "body type");
      t.Field("gravityScale", &RigidBody::gravityScale);
      t.Field("mass", &RigidBody::mass, checks::Above(0.0f));
      t.Field("fixedRotation", &RigidBody::fixedRotation);
      t.Field("linearDamping", &RigidBody::linearDamping, checks::AtLeast(0.0f));
    });

}  // namespace

bool RigidBody::ParseBodyType(const std::string& name, BodyType& out) {
  return FindNamed(kTypes, name, out);
}

const char* RigidBody::BodyTypeName(BodyType type) {
  return NameOf(kTypes, type);
}

void RigidBody::SetVelocity(glm::vec3 velocity) {
  glm::vec2 v(velocity.x, velocity.y);
  // While a body is linked, its velocity lives in Box2D alone; pendingVelocity only bridges the
  // time until LinkBody hands it over.
  if (b2Body* body = link_.value.body) {
    body->SetLinearVelocity({v.x, v.y});
  } else {
    link_.value.pendingVelocity = v;
  }
}

glm::vec3 RigidBody::Velocity() const {
  if (const b2Body* body = link_.value.body) {
    b2Vec2 v = body->GetLinearVelocity();
    return {v.x, v.y, 0.0f};
  }
  // LinkBody never gives a static body the pending velocity, so it is not reported here either.
  if (bodyType == BodyType::Static) return glm::vec3(0.0f);
  return {link_.value.pendingVelocity, 0.0f};
}

void RigidBody::LinkBody(b2Body* body) {
  // Only going from no body to a body hands the velocity over; unlinking with null touches no
  // body.
  if (body && !link_.value.body && bodyType != BodyType::Static) {
    glm::vec2 v = link_.value.pendingVelocity;
    body->SetLinearVelocity({v.x, v.y});
  }
  link_.value.body = body;
  // Cleared on unlinking too, so Velocity then reads zero until SetVelocity is called again.
  link_.value.pendingVelocity = glm::vec2(0.0f);
}

}  // namespace tj
