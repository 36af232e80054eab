-- method calls, self, nested method definitions
local Account = {}
Account.__index = Account
function Account.new(owner, balance)
  local self = setmetatable({}, Account)
  self.owner = owner
  self.balance = balance or 0
  return self
end
function Account:deposit(v) self.balance = self.balance + v return self end
function Account:withdraw(v)
  if v > self.balance then return nil, "insufficient" end
  self.balance = self.balance - v
  return self.balance
end
function Account:report() return self.owner .. ":" .. self.balance end
local acc = Account.new("ann", 10)
acc:deposit(5):deposit(20)
print(acc:report())
print(acc:withdraw(100))
print(acc:withdraw(30), acc:report())
local ns = {inner = {deep = {}}}
function ns.inner.deep.f(a) return a + 1 end
function ns.inner.deep:m(a) return self == ns.inner.deep, a end
print(ns.inner.deep.f(1), ns.inner.deep:m(9))
local s = {name = "obj"}
function s:get() return self.name end
local getter = s.get
print(getter(s), getter({name = "other"}))
local chain = {v = 1}
function chain:add(n) self.v = self.v + n return self end
print(chain:add(1):add(2):add(3).v)
local strs = {items = {}}
function strs:push(x) table.insert(self.items, x) end
strs:push("a") strs:push "b" strs:push [[c]]
print(table.concat(strs.items))
local cfg = {}
function cfg:set(t) self.opts = t end
cfg:set{x = 1, y = 2}
print(cfg.opts.x + cfg.opts.y)
local Base = {}
Base.__index = Base
function Base:hello() return "base hello " .. self.tag end
local Derived = setmetatable({}, {__index = Base})
Derived.__index = Derived
function Derived:bye() return "bye " .. self.tag end
local obj = setmetatable({tag = "d"}, Derived)
print(obj:hello(), obj:bye())
