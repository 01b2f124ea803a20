// Shortest delivery routes over a road grid: Dijkstra's search with a binary heap of records, the
// roads kept as edge records behind a table of first edges.
procedure Emit(const s: string);
var
  l: TStringList;
begin
  l := TStringList.Create;
  try
    l.Text := s;
    l.SaveToFile('result.txt');
  finally
    l.Free;
  end;
end;

const
  Unreached = 2147483647;

type
  TRoad = record
    Target: Integer;
    Minutes: Integer;
  end;
  TQueued = record
    Node: Integer;
    Distance: Integer;
  end;

var
  Roads: array of TRoad;
  FirstRoad: array of Integer;
  Heap: array of TQueued;
  HeapSize: Integer;
  Dist: array of Integer;

procedure HeapPush(node, distance: Integer);
var
  i, parent: Integer;
  item: TQueued;
begin
  if HeapSize = Length(Heap) then SetLength(Heap, HeapSize * 2 + 64);
  item.Node := node;
  item.Distance := distance;
  i := HeapSize;
  HeapSize := HeapSize + 1;
  while i > 0 do
  begin
    parent := (i - 1) div 2;
    if Heap[parent].Distance <= distance then Break;
    Heap[i] := Heap[parent];
    i := parent;
  end;
  Heap[i] := item;
end;

function HeapPop: TQueued;
var
  i, child: Integer;
  last: TQueued;
begin
  Result := Heap[0];
  HeapSize := HeapSize - 1;
  last := Heap[HeapSize];
  i := 0;
  while True do
  begin
    child := i * 2 + 1;
    if child >= HeapSize then Break;
    if child + 1 < HeapSize then
      if Heap[child + 1].Distance < Heap[child].Distance then child := child + 1;
    if last.Distance <= Heap[child].Distance then Break;
    Heap[i] := Heap[child];
    i := child;
  end;
  if HeapSize > 0 then Heap[i] := last;
end;

procedure ShortestFrom(source, nodes: Integer);
var
  i, r, alt: Integer;
  top: TQueued;
begin
  for i := 0 to nodes - 1 do Dist[i] := Unreached;
  Dist[source] := 0;
  HeapSize := 0;
  HeapPush(source, 0);
  while HeapSize > 0 do
  begin
    top := HeapPop;
    if top.Distance > Dist[top.Node] then Continue;
    for r := FirstRoad[top.Node] to FirstRoad[top.Node + 1] - 1 do
    begin
      alt := top.Distance + Roads[r].Minutes;
      if alt < Dist[Roads[r].Target] then
      begin
        Dist[Roads[r].Target] := alt;
        HeapPush(Roads[r].Target, alt);
      end;
    end;
  end;
end;

const
  Side = 90;

var
  x, y, node, count, seed, source, i, farthest, sum, reached: Integer;
begin
  count := 0;
  SetLength(Roads, Side * Side * 4);
  SetLength(FirstRoad, Side * Side + 1);
  SetLength(Dist, Side * Side);
  seed := 7;
  for y := 0 to Side - 1 do
    for x := 0 to Side - 1 do
    begin
      node := y * Side + x;
      FirstRoad[node] := count;
      for i := 0 to 3 do
      begin
        seed := (seed * 1103515245 + 12345) and $7FFFFFFF;
        Roads[count].Minutes := 1 + seed mod 20;
        case i of
          0: if x > 0 then Roads[count].Target := node - 1 else Roads[count].Target := -1;
          1: if x < Side - 1 then Roads[count].Target := node + 1 else Roads[count].Target := -1;
          2: if y > 0 then Roads[count].Target := node - Side else Roads[count].Target := -1;
          3: if y < Side - 1 then Roads[count].Target := node + Side else Roads[count].Target := -1;
        end;
        if Roads[count].Target >= 0 then count := count + 1;
      end;
    end;
  FirstRoad[Side * Side] := count;
  sum := 0;
  farthest := 0;
  reached := 0;
  for source := 0 to 9 do
  begin
    ShortestFrom((source * 811) mod (Side * Side), Side * Side);
    for i := 0 to Side * Side - 1 do
      if Dist[i] < Unreached then
      begin
        reached := reached + 1;
        sum := (sum + Dist[i]) mod 1000000007;
        if Dist[i] > farthest then farthest := Dist[i];
      end;
  end;
  Emit('roads ' + IntToStr(count) + ' reached ' + IntToStr(reached) + ' sum ' + IntToStr(sum) + ' farthest ' +
    IntToStr(farthest));
end.
