-- At every running frame: the actor evolves (its motions' events run), is prepared and drawn by
-- the camera. One second in, "lower" starts above "raise".
t0011 = { 17, "tick" }

function f0011(event)
  frame = frame + 1
  if frame == 30 then VkgActorMotionStart(80, 65) end
  VkgCameraClear(32, true, true)
  VkgCameraRenderBegin(32)
  VkgActorEvolve(80)
  VkgActorRenderPrep(80, 32)
  VkgActorRender(80)
  VkgCameraRenderEnd(32)
end
