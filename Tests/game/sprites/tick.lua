-- At every running frame: the camera draws the placed sprite, the billboard facing it, the 2-D
-- sprite on its second frame and the 16-bit map as a screen quad.
t0011 = { 17, "tick" }

function f0011(event)
  VkgCameraClear(32, true, true)
  VkgCameraRenderBegin(32)
  VkgSprite3dRender(64)
  VkgSprite3dBillboardPrepare(32)
  VkgSprite3dBillboardRender(65)
  VkgSprite2dFrameSet(51, 1)
  VkgSprite2dRender(51)
  VkgMapRectFit(49, 16, 16, 128, 32)
  VkgMapRender(49)
  VkgCameraRenderEnd(32)
end
