/*
 * Connects joint components to the Bullet constraints that carry them out. Enabling a joint only
 * registers a record for it; BuildJoint makes the constraint once the bodies are placed, from
 * their poses at that moment. Most setters tear the constraint down and leave the record dirty, so
 * the next build picks up the new values. CheckJointBreaks compares the solver's feedback with the
 * limits, removes overloaded constraints and queues the breaks; DeliverJointBreaks later raises
 * the events and destroys the components. The component's state_ and the record's joint point at
 * each other while the joint is registered.
 */
#include "engine/physics/Joint.h"

#include <btBulletDynamicsCommon.h>

#include "engine/core/GameObject.h"
#include "engine/io/Log.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SpringJoint.h"
#include "engine/reflect/TypeBuilder.h"

// --------------------------------------------------------------- components

Joint::Joint(const Joint& other)
    : Component(other),
      connectedBody_(other.connectedBody_),
      anchor_(other.anchor_),
      connectedAnchor_(other.connectedAnchor_),
      axis_(other.axis_),
      breakForce_(other.breakForce_),
      breakTorque_(other.breakTorque_),
      autoConfigureConnectedAnchor_(other.autoConfigureConnectedAnchor_),
      enableCollision_(other.enableCollision_) {}

Joint::~Joint() = default;

void Joint::OnEnable() { PhysicsWorld::Of().impl().RegisterJoint(*this); }

// The world it joined, even if another engine is current by now.
void Joint::OnDisable() {
  if (state_) state_->world->UnregisterJoint(*this);
}

void Joint::SettingsChanged() {
  // Without a record the new value just waits in its field until a build reads it.
  if (state_) state_->world->JointChanged(*state_);
}

void Joint::SetConnectedBody(Rigidbody* body) {
  // Null ties the joint to the world: BuildJoint then uses fixedBody as the second body.
  connectedBody_ = body;
  SettingsChanged();
}
void Joint::SetAnchor(const Vector3& localPoint) {
  anchor_ = localPoint;
  SettingsChanged();
}
void Joint::SetConnectedAnchor(const Vector3& point) {
  // A point in the connected body's space, or in the world without one. With auto-configuration
  // on, the next build overwrites it.
  connectedAnchor_ = point;
  SettingsChanged();
}
void Joint::SetAutoConfigureConnectedAnchor(bool value) {
  autoConfigureConnectedAnchor_ = value;
  SettingsChanged();
}
void Joint::SetAxis(const Vector3& localAxis) {
  axis_ = localAxis;
  SettingsChanged();
}
// The two break limits need no rebuild, because CheckJointBreaks reads them from the component at
// each check. A rebuild would also restart a hinge's angle at 0.
void Joint::SetBreakForce(float force) { breakForce_ = force; }
void Joint::SetBreakTorque(float torque) { breakTorque_ = torque; }
void Joint::SetEnableCollision(bool value) {
  enableCollision_ = value;
  SettingsChanged();
}

void Joint::DescribeType(Reflect::TypeBuilder<Joint>& t) {
  t.Base<Component>();
  // The property deals in a handle, while the setter takes the plain pointer behind it.
  t.Property(
      "connectedBody", [](const Joint& j) { return j.connectedBody_; },
      [](Joint& j, const Handle<Rigidbody>& b) { j.SetConnectedBody(b.Get()); });
  t.Property("anchor", &Joint::anchor, &Joint::SetAnchor);
  t.Property("connectedAnchor", &Joint::connectedAnchor, &Joint::SetConnectedAnchor);
  t.Property("autoConfigureConnectedAnchor", &Joint::autoConfigureConnectedAnchor,
             &Joint::SetAutoConfigureConnectedAnchor);
  t.Property("axis", &Joint::axis, &Joint::SetAxis);
  t.Property("breakForce", &Joint::breakForce, &Joint::SetBreakForce);
  t.Property("breakTorque", &Joint::breakTorque, &Joint::SetBreakTorque);
  t.Property("enableCollision", &Joint::enableCollision, &Joint::SetEnableCollision);
  t.EventMember("OnBreak", &Joint::OnBreak);
}

void FixedJoint::DescribeType(Reflect::TypeBuilder<FixedJoint>& t) { t.Base<Joint>(); }

void HingeJoint::SetUseLimits(bool value) {
  useLimits_ = value;
  SettingsChanged();
}
void HingeJoint::SetLimits(const JointLimits& limits) {
  limits_ = limits;
  SettingsChanged();
}
void HingeJoint::SetUseMotor(bool value) {
  useMotor_ = value;
  SettingsChanged();
}
void HingeJoint::SetMotor(const JointMotor& motor) {
  motor_ = motor;
  SettingsChanged();
}

float HingeJoint::angle() const {
  JointState* j = physicsState();
  if (!j || !j->constraint) return 0.0f;
  // The cast relies on BuildJoint giving every HingeJoint a btHingeConstraint; change the two
  // together.
  return static_cast<btHingeConstraint*>(j->constraint.get())->getHingeAngle() * Mathf::Rad2Deg;
}

float HingeJoint::velocity() const {
  JointState* j = physicsState();
  if (!j || !j->constraint) return 0.0f;
  auto* h = static_cast<btHingeConstraint*>(j->constraint.get());
  // Column 2 is the frame's Z, which BuildJoint lays along the joint's axis; body A's rotation
  // takes it into the world.
  btVector3 axis = h->getRigidBodyA().getWorldTransform().getBasis() * h->getFrameOffsetA().getBasis().getColumn(2);
  // Body A is the joint's own body, so the sign matches angle(). Own 3 and connected 1 radians per
  // second about the axis give 2, about 114.6 degrees per second.
  btVector3 w = h->getRigidBodyA().getAngularVelocity() - h->getRigidBodyB().getAngularVelocity();
  return static_cast<float>(w.dot(axis)) * Mathf::Rad2Deg;
}

void JointLimits::DescribeType(Reflect::TypeBuilder<JointLimits>& t) {
  t.Field("min", &JointLimits::min);
  t.Field("max", &JointLimits::max);
}

void JointMotor::DescribeType(Reflect::TypeBuilder<JointMotor>& t) {
  t.Field("targetVelocity", &JointMotor::targetVelocity);
  t.Field("force", &JointMotor::force);
}

void HingeJoint::DescribeType(Reflect::TypeBuilder<HingeJoint>& t) {
  t.Base<Joint>();
  t.Property("useLimits", &HingeJoint::useLimits, &HingeJoint::SetUseLimits);
  t.Property("limits", &HingeJoint::limits, &HingeJoint::SetLimits);
  t.Property("useMotor", &HingeJoint::useMotor, &HingeJoint::SetUseMotor);
  t.Property("motor", &HingeJoint::motor, &HingeJoint::SetMotor);
}

void SpringJoint::SetSpring(float value) {
  spring_ = value;
  SettingsChanged();
}
void SpringJoint::SetDamper(float value) {
  damper_ = value;
  SettingsChanged();
}

void SpringJoint::DescribeType(Reflect::TypeBuilder<SpringJoint>& t) {
  t.Base<Joint>();
  t.Property("spring", &SpringJoint::spring, &SpringJoint::SetSpring);
  t.Property("damper", &SpringJoint::damper, &SpringJoint::SetDamper);
}

REGISTER_TYPE(Joint)
REGISTER_TYPE(FixedJoint)
REGISTER_TYPE(HingeJoint)
REGISTER_TYPE(SpringJoint)

// -------------------------------------------------------------- the world

void PhysicsWorld::Impl::RegisterJoint(Joint& j) {
  if (j.state_) return;
  JointState* s = AddRecord(joints, this, nextSeq++, j);
  s->joint = &j;
  j.state_ = s;
  keeper->Keep(j);
  // Nothing is built here, since the bodies may not be placed yet.
  jointsDirty = true;
}

void PhysicsWorld::Impl::UnregisterJoint(Joint& j) {
  JointState* s = j.state_;
  if (!s) return;
  // The constraint has to leave Bullet and the bodies' lists while the record is still there to
  // name them, so the record goes last.
  RemoveJoint(*s);
  j.state_ = nullptr;
  RemoveRecord(joints, s);
}

void PhysicsWorld::Impl::JointChanged(JointState& j) {
  RemoveJoint(j);
  // A changed joint may be built again even after it broke.
  j.broken = false;
}

void PhysicsWorld::Impl::RemoveJoint(JointState& j) {
  // Set before the early return, so a joint still waiting for its body is also tried again.
  j.dirty = jointsDirty = true;
  if (!j.constraint) return;
  world->removeConstraint(j.constraint.get());
  EraseValue(j.own->joints, &j);
  if (j.connected) {
    EraseValue(j.connected->joints, &j);
    if (!j.joint->enableCollision()) {
      // Takes out one entry only, because every joint that ignores collisions adds its own. With
      // two such joints between the same bodies, removing one leaves the pair ignored.
      auto drop = [](std::vector<BodyState*>& v, BodyState* x) {
        if (auto it = std::find(v.begin(), v.end(), x); it != v.end()) v.erase(it);
      };
      drop(j.own->ignored, j.connected);
      drop(j.connected->ignored, j.own);
      Refilter(*j.own);
      Refilter(*j.connected);
    }
  }
  // The constraint goes before the feedback it holds a raw pointer to, and only after Bullet's
  // world has let go of it.
  j.constraint.reset();
  j.feedback.reset();
  j.own = j.connected = nullptr;
}

void PhysicsWorld::Impl::BuildJoint(JointState& j) {
  // A built or broken joint needs no work; clearing the mark keeps it from being tried again.
  if (j.constraint || j.broken) {
    j.dirty = false;
    return;
  }
  Joint& joint = *j.joint;
  Rigidbody* ownBody = nullptr;
  // The loop does not stop at a match, so the last placed Rigidbody on the object is used.
  for (const auto& c : joint.gameObject()->components())
    if (auto* rb = dynamic_cast<Rigidbody*>(c.get()); rb && rb->physicsState() && rb->physicsState()->placed)
      ownBody = rb;
  if (!ownBody) {
    // The build is tried again while the joint is dirty; the flag keeps the message from repeating
    // each time.
    if (!j.warned) Log::Warning("Joint on {0} needs an enabled Rigidbody on its object", joint.name());
    j.warned = true;
    return;  // stays dirty: built once the body is there
  }
  BodyState* connected = nullptr;
  Rigidbody* other = joint.connectedBody();
  if (other) {
    if (!other->physicsState() || !other->physicsState()->placed) return;  // waits for it
    connected = other->physicsState();
    // A joint connected to its own body is treated as tied to the world, and its connected anchor
    // is then read as a world point.
    if (connected == ownBody->physicsState()) connected = nullptr;
  }
  // Nothing below gives up, so the joint counts as handled from here on.
  j.dirty = false;
  j.own = ownBody->physicsState();
  j.connected = connected;

  const Transform& t = joint.transform();
  const Vector3 anchorWorld = t.TransformPoint(joint.anchor());
  Vector3 axisWorld = t.TransformDirection(joint.axis()).normalized();
  // An axis of zero length has no direction to build a frame from; the object's right stands in.
  if (axisWorld == Vector3::zero()) axisWorld = t.right();
  Vector3 connectedWorld;
  if (joint.autoConfigureConnectedAnchor()) {
    // Written straight to the field: SetConnectedAnchor would call JointChanged, which marks this
    // joint dirty again in the middle of its own build.
    joint.connectedAnchor_ = other && connected ? other->transform().InverseTransformPoint(anchorWorld) : anchorWorld;
    connectedWorld = anchorWorld;
  } else {
    connectedWorld =
        other && connected ? other->transform().TransformPoint(joint.connectedAnchor()) : joint.connectedAnchor();
  }

  // One world frame at the anchor with Z along the axis, seen from each side.
  Vector3 x = Vector3::Cross(std::fabs(axisWorld.y) < 0.99f ? Vector3::up() : Vector3::right(), axisWorld).normalized();
  // Completes a right-handed frame. An axis of (1, 0, 0) gives x = (0, 0, -1) and y = (0, 1, 0).
  // The cross product above switches to another helper near vertical, where up and the axis would
  // be almost parallel.
  Vector3 y = Vector3::Cross(axisWorld, x);
  // The constructor takes its values row by row, so x, y and the axis end up as the columns.
  btMatrix3x3 basis(x.x, y.x, axisWorld.x, x.y, y.y, axisWorld.y, x.z, y.z, axisWorld.z);
  btRigidBody& a = *j.own->body;
  btRigidBody& b = connected ? *connected->body : *fixedBody;
  const btTransform ta = a.getWorldTransform();
  // With identity here, frameB stays in world coordinates when there is no connected body.
  const btTransform tb = connected ? b.getWorldTransform() : btTransform::getIdentity();
  // A rotation's transpose is its inverse, so this is the world frame as body A sees it. Both
  // frames share one basis now, which makes the present pose a hinge's angle 0.
  btTransform frameA(ta.getBasis().transpose() * basis, ta.invXform(ToBullet(anchorWorld)));
  btTransform frameB(tb.getBasis().transpose() * basis, tb.invXform(ToBullet(connectedWorld)));

  if (auto* hinge = dynamic_cast<HingeJoint*>(&joint)) {
    auto h = std::make_unique<btHingeConstraint>(a, b, frameA, frameB);
    if (hinge->useLimits()) h->setLimit(hinge->limits().min * Mathf::Deg2Rad, hinge->limits().max * Mathf::Deg2Rad);
    if (hinge->useMotor()) {
      // Bullet limits the motor by impulse per step, not by torque: a force of 10 at steps of 0.02
      // s becomes 0.2. The fallback covers a step length not set yet.
      float dt = stepLength > 0.0f ? stepLength : 0.02f;
      h->enableAngularMotor(true, hinge->motor().targetVelocity * Mathf::Deg2Rad, hinge->motor().force * dt);
    }
    j.constraint = std::move(h);
  } else if (auto* spring = dynamic_cast<SpringJoint*>(&joint)) {
    // Every axis free (a lower limit above the upper one), springs on the
    // three linear ones around a rest length of 0.
    auto c = std::make_unique<btGeneric6DofSpring2Constraint>(a, b, frameA, frameB);
    c->setLinearLowerLimit(btVector3(1, 1, 1));
    c->setLinearUpperLimit(btVector3(-1, -1, -1));
    c->setAngularLowerLimit(btVector3(1, 1, 1));
    c->setAngularUpperLimit(btVector3(-1, -1, -1));
    for (int axis = 0; axis < 3; ++axis) {
      c->enableSpring(axis, true);
      c->setStiffness(axis, spring->spring());
      c->setDamping(axis, spring->damper());
      c->setEquilibriumPoint(axis, 0);
    }
    j.constraint = std::move(c);
  } else {
    // Any joint that is neither hinge nor spring ends up rigid, so a new kind needs its own branch
    // above.
    j.constraint = std::make_unique<btFixedConstraint>(a, b, frameA, frameB);
  }
  j.feedback = std::make_unique<btJointFeedback>();
  // Bullet keeps only the pointer, so the record owns the feedback for as long as the constraint
  // lives.
  j.constraint->setJointFeedback(j.feedback.get());
  j.constraint->enableFeedback(true);
  // False leaves collisions between the two bodies on in Bullet; the ignored lists below decide
  // about them instead.
  world->addConstraint(j.constraint.get(), false);
  j.own->joints.push_back(&j);
  if (connected) {
    connected->joints.push_back(&j);
    if (!joint.enableCollision()) {
      j.own->ignored.push_back(connected);
      connected->ignored.push_back(j.own);
      Refilter(*j.own);
      Refilter(*connected);
    }
  }
  // A sleeping body would not react to its new constraint until something else woke it. fixedBody
  // is left alone.
  a.activate(true);
  if (connected) b.activate(true);
}

void PhysicsWorld::Impl::CheckJointBreaks() {
  for (auto& jp : joints) {
    JointState& j = *jp;
    if (!j.constraint) continue;
    Joint& joint = *j.joint;
    // Copied to the component first, because RemoveJoint frees the feedback.
    joint.currentForce_ = ToVector3(j.feedback->m_appliedForceBodyA);
    joint.currentTorque_ = ToVector3(j.feedback->m_appliedTorqueBodyA);
    float force = joint.currentForce_.magnitude(), torque = joint.currentTorque_.magnitude();
    // A load exactly at the limit still holds.
    if (force > joint.breakForce() || torque > joint.breakTorque()) {
      RemoveJoint(j);
      // RemoveJoint has just marked the joint dirty; this flag makes BuildJoint pass over it
      // instead of joining the bodies again.
      j.broken = true;
      // The id is queued, not a pointer, as the component may be gone by delivery. The force is
      // reported even when the torque broke the joint: limits of 100 and 5 with a force of 20 and
      // a torque of 6 report 20.
      jointBreaks.push_back({j.id, force});
    }
  }
}

void PhysicsWorld::Impl::DeliverJointBreaks() {
  std::vector<JointBreak> list;
  // Emptied before any handler runs, so breaks queued meanwhile wait for the next call and do not
  // disturb this loop.
  list.swap(jointBreaks);
  for (const JointBreak& b : list) {
    auto* joint = dynamic_cast<Joint*>(ObjectTable::Resolve(b.joint));
    // A joint that is gone or already on its way out gets no event.
    if (!joint || joint->isDestroyRequested()) continue;
    joint->OnBreak.Invoke(b.force);
    Object::Destroy(joint);
  }
}
