function Tree(depth: Integer): string;
begin
  if depth = 0 then
    Result := 'x'
  else
    Result := '(' + Tree(depth - 1) + ',' + Tree(depth - 1) + ')';
end;

var
  i, total: Integer;
begin
  total := 0;
  for i := 1 to 100 do
    total := total + Length(Tree(15));
  if total <> 13106900 then RaiseException(erCustomError, 'String tree: ' + IntToStr(total));
end.
