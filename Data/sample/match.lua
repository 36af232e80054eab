-- The match: kick-off, one frame of play, the end. The flow calls matchStart when play begins and
-- matchFrame at every frame of it; matchFrame answers true when the flow should go back to the
-- menu (a short while after a score, or after the final whistle). Positions are in the field's
-- units: 4000 a side, y up, the home side attacking the gate at +z.
t0117 = { 279, "match" }

MATCH_SECONDS = 20
DT = 1 / 30                       -- the deterministic clock's frame
GRAVITY = 980
BALL_R = 11
SKY, PVS, FIELD, AREA = 313, 321, 322, 324                 -- 0139, 0141, 0142, 0144
BALL, TRAIL, NET, LAYOUT = 329, 330, 348, 512              -- 0149, 014a, 015c, 0200
IDLE, RUN, STRIKE_MOTION = 337, 338, 339                   -- 0151 to 0153
PLAYER, OFFICIAL = 358, 347                                -- 0166 (home), 015b
HOME, AWAY = 356, 357                                      -- 0164, 0165: the teams
WHISTLE, THUD, SONG = 349, 350, 351                        -- 015d to 015f
GATES = { 326, 327 }                                       -- 0146, 0147
RUNNERS = { 359, 360, 361, 362, 363 }                      -- 0167 to 016b
PEOPLE = { PLAYER, 359, 360, 361, 362, 363, OFFICIAL }     -- the official last: an actor

-- The collision mesh is found through the world's quadtree, made once here.
VkgWorldDbCreate(0, 4, 4096, 4096)

-- Each figure's state: where it is, which way it faces, what it is playing.
people = {}

local function place(guid)
  local x, y, z = VkgTransformPosWsGet(guid)
  people[guid] = { x = x, y = y, z = z, vx = 0, vz = 0, motion = 0, yaw = 0 }
end

-- Team players take their motions through the team player's globals, the official through the
-- actor's.
local function motion(guid, m)
  local p = people[guid]
  if p.motion == m then return end
  if guid == OFFICIAL then
    if p.motion ~= 0 then VkgActorMotionStop(guid, p.motion) end
    VkgActorMotionStart(guid, m)
  else
    if p.motion ~= 0 then VkgTeamPlyrMotionStop(guid, p.motion) end
    VkgTeamPlyrMotionStart(guid, m)
  end
  p.motion = m
end

-- Moves a figure by its velocity, sliding along the gates' posts and the field's wall; an
-- ellipsoid 40 wide and 90 high, its centre 90 above the feet, with gravity keeping it down.
local function walk(guid)
  local p = people[guid]
  local x, y, z = VkgProbeElipsoidTest(p.x, p.y + 90, p.z, 40, 90, 40, p.vx * DT, 0, p.vz * DT, 0, -20, 0)
  p.x, p.y, p.z = x, y - 90, z
  VkgTransformPosWsSet(guid, p.x, p.y, p.z)
  local speed = VkgNumFabs(p.vx) + VkgNumFabs(p.vz)
  if speed > 1 then VkgTransformAngWsYSet(guid, VkgTrigATan2Deg(p.vx, p.vz)) end
  VkgTransformSync(guid)
  if speed > 1 then
    p.yaw = VkgTrigATan2Deg(p.vx, p.vz)
    VkgTransformAngWsYSet(guid, p.yaw)
    if p.motion ~= STRIKE_MOTION or striking == 0 then motion(guid, RUN) end
  elseif p.motion ~= STRIKE_MOTION or striking == 0 then
    motion(guid, IDLE)
  end
end

-- Steers a figure at (tx, tz) at the given speed; true once it is there.
local function steer(guid, tx, tz, speed)
  local p = people[guid]
  local dx, dz = tx - p.x, tz - p.z
  local d = VkgNumSqrt(dx * dx + dz * dz)
  if d < 30 then
    p.vx, p.vz = 0, 0
    return true
  end
  p.vx, p.vz = dx / d * speed, dz / d * speed
  return false
end

-- The runners go from side to side of the field along the network's paths, a node at a time.
local sides = { "north", "east", "south", "west" }
runners = {}

local function runnerStep(guid)
  local r = runners[guid]
  local tx, ty, tz = VkgNodeNetNodePosGet(NET, r.node)
  if steer(guid, tx, tz, 380) then
    if r.node == r.goal then
      r.side = VkgNumFmod(r.side, 4) + 1
      r.goal = VkgNodeNetPoiNodeIdGet(NET, VkgNodeNetPoiFindByName(NET, sides[r.side]))
    end
    r.node = VkgNodeNetPathNextGet(NET, r.node, r.goal)
  end
  walk(guid)
end

-- The ball: thrown by gravity, bounced off whatever the collision mesh puts in its way.
local function ballStep()
  b.vy = b.vy - GRAVITY * DT
  local mx, my, mz = b.vx * DT, b.vy * DT, b.vz * DT
  if VkgProbeSphereSweptTest(b.x, b.y, b.z, BALL_R, mx, my, mz) ~= 0 then
    local nx, ny, nz = VkgProbeSphereCbNormalGet()
    local dot = b.vx * nx + b.vy * ny + b.vz * nz
    if dot < 0 then
      b.vx, b.vy, b.vz = b.vx - 1.6 * dot * nx, b.vy - 1.6 * dot * ny, b.vz - 1.6 * dot * nz
    end
    if ny > 0.7 and VkgNumFabs(b.vy) < 60 then b.vy = 0 end
    mx, my, mz = b.vx * DT, b.vy * DT, b.vz * DT
    if VkgProbeSphereSweptTest(b.x, b.y, b.z, BALL_R, mx, my, mz) ~= 0 then mx, my, mz = 0, 0, 0 end
  end
  b.x, b.y, b.z = b.x + mx, b.y + my, b.z + mz
  if b.y < BALL_R then b.y = BALL_R end
  if b.y <= BALL_R + 1 then b.vx, b.vz = b.vx * 0.985, b.vz * 0.985 end
  VkgTransformPosWsSet(BALL, b.x, b.y, b.z)
  VkgTransformSync(BALL)
  if trail then VkgKivMainBallTrailEvolve(0, b.x, b.y, b.z) end
end

local function kick(vx, vy, vz)
  b.vx, b.vy, b.vz = vx, vy, vz
  VkgAudioSoundPlay3d(THUD, 1.0, 1.0, b.x, b.y, b.z)
end

-- The pad's player: the stick runs, "a" strikes the ball when it is at the player's feet; running
-- into the ball pushes it on.
local function playerStep()
  local p = people[PLAYER]
  local ax = VkgInputActionValCurGet(LEFT) - VkgInputActionValCurGet(RIGHT)
  local az = VkgInputActionValCurGet(UP) - VkgInputActionValCurGet(DOWN)
  p.vx, p.vz = ax * 520, az * 520
  if striking > 0 then
    striking = striking - 1
    p.vx, p.vz = 0, 0
  end
  walk(PLAYER)
  local dx, dz = b.x - p.x, b.z - p.z
  local d = VkgNumSqrt(dx * dx + dz * dz)
  if pressed(STRIKE) and d < 90 and striking == 0 then
    kick(VkgTrigSinDeg(p.yaw) * 1500, 420, VkgTrigCosDeg(p.yaw) * 1500)
    striking = 20
    motion(PLAYER, STRIKE_MOTION)
  elseif d < 45 and (p.vx ~= 0 or p.vz ~= 0) and b.y < BALL_R + 5 then
    kick(p.vx * 1.4, 0, p.vz * 1.4)
  end
end

local function texts()
  VkgTextStrCstmSet(TEXT_SCORE, score[1] .. " - " .. score[2], 0)
  local s = VkgNumCeil(clock / 30)
  local secs = VkgNumFmod(s, 60)
  local pad = ""
  if secs < 10 then pad = "0" end
  VkgTextStrCstmSet(TEXT_CLOCK, VkgNumFloor(s / 60) .. ":" .. pad .. secs, 0)
  VkgTextRender(TEXT_SCORE)
  VkgTextRender(TEXT_CLOCK)
  if ending > 0 then VkgTextRender(TEXT_NOTE) end
end

-- The camera hangs behind and above the ball, easing after it, and looks at it; the listener
-- hears from where the camera is.
local function cameraStep(snap)
  local tx, ty, tz = b.x * 0.8, 650, b.z - 950
  if snap then cam = { x = tx, y = ty, z = tz } end
  cam.x, cam.y, cam.z = cam.x + (tx - cam.x) * 0.2, cam.y + (ty - cam.y) * 0.2, cam.z + (tz - cam.z) * 0.2
  VkgTransformPosWsSet(CAMERA, cam.x, cam.y, cam.z)
  local dx, dy, dz = b.x - cam.x, b.y + 60 - cam.y, b.z - cam.z
  VkgTransformAngPsSet(CAMERA, VkgTrigATan2Deg(-dy, VkgNumSqrt(dx * dx + dz * dz)), VkgTrigATan2Deg(dx, dz), 0)
  if snap then VkgPvsNodeMbrNodeSet(PVS, VkgPvsNodeNearestFind(PVS, cam.x, cam.y, cam.z), CAMERA) end
  VkgTransformSync(CAMERA)
  VkgAudioListenerPosSet(cam.x, cam.y, cam.z)
  VkgAudioPos3dRefresh()
end

-- Kick-off: the layout loaded again (unloaded first, since loading a loaded member only counts a
-- reference) puts everyone back; the trail starts again at the ball.
local function kickOff()
  if layoutLoaded then VkgWorldMbrUnload(LAYOUT) end
  VkgWorldMbrLoad(LAYOUT)
  layoutLoaded = true
  for i = 1, 7 do place(PEOPLE[i]) end
  local x, y, z = VkgTransformPosWsGet(BALL)
  b = { x = x, y = y, z = z, vx = 0, vy = 0, vz = 0 }
  VkgKivMainBallTrailSync(0)
  striking = 0
  cameraStep(true)
  VkgAudioSoundPlay(WHISTLE, 0.8, 1.0, 0.0)
end

function matchStart()
  clock = MATCH_SECONDS * 30
  score = { 0, 0 }
  ending = 0
  -- An afternoon running towards dusk: a game minute is a second, an hour ten of them.
  VkgClockGameRatioSecsPerMinSet(1)
  VkgClockGameRatioMinsPerHourSet(10)
  VkgClockGameHmscSet(13, 0, 0, 0)
  VkgAreaEvolve(AREA)
  if not teamsReady then
    VkgTeamInitialize(HOME)
    VkgTeamInitialize(AWAY)
    teamsReady = true
  end
  local starts = { 4, 2, 1, 3, 4 }
  for i = 1, 5 do
    local side = starts[i]
    runners[RUNNERS[i]] = { side = side, node = 0,
                            goal = VkgNodeNetPoiNodeIdGet(NET, VkgNodeNetPoiFindByName(NET, sides[side])) }
  end
  VkgCameraColorSet(CAMERA, 0, 0, 0, 255)
  VkgAudioSongPlay(0, SONG)
  kickOff()
end

-- A goal: the ball over a gate's line between the posts and under the bar.
local function goalCheck()
  if VkgNumFabs(b.x) > 210 or b.y > 285 then return 0 end
  if b.z > 1900 then return 1 end
  if b.z < -1900 then return 2 end
  return 0
end

local function draw()
  for i = 1, 6 do VkgTeamPlyrEvolve(PEOPLE[i]) end
  VkgActorEvolve(OFFICIAL)
  VkgActorRenderPrep(OFFICIAL, CAMERA)
  VkgActorRenderPrep(BALL, CAMERA)
  VkgActorRenderPrep(GATES[1], CAMERA)
  VkgActorRenderPrep(GATES[2], CAMERA)
  VkgSkyEvolve(SKY)
  VkgCameraClear(CAMERA, true, true)
  VkgCameraRenderBegin(CAMERA)
  VkgSkyRender(SKY)
  VkgPvsRender(CAMERA)
  VkgTeamRender(HOME)
  VkgTeamRender(AWAY)

  if trail then VkgParticleRender(TRAIL) end
  texts()
  VkgCameraRenderEnd(CAMERA)
end

function matchFrame()
  if ending == 0 then
    clock = clock - 1
    playerStep()
    for i = 1, 5 do runnerStep(RUNNERS[i]) end
    steer(OFFICIAL, b.x + 500, b.z, 300)
    walk(OFFICIAL)
    ballStep()
    local side = goalCheck()
    if side > 0 then
      score[side] = score[side] + 1
      VkgTextStrDictSet(TEXT_NOTE, DICT, 4)
      ending = 1
      VkgAudioSoundPlay(WHISTLE, 0.8, 1.0, 0.0)
    elseif clock <= 0 then
      VkgTextStrDictSet(TEXT_NOTE, DICT, 5)
      ending = 1
      VkgAudioSoundPlay(WHISTLE, 0.8, 1.0, 0.0)
    end
  else
    ending = ending + 1
    ballStep()
  end
  cameraStep(false)
  draw()
  if ending > 60 then
    -- After a score the layout goes: the next kick-off loads it again.
    VkgAudioSongStop(0)
    return true
  end
  return false
end

function f0117(event)
end
